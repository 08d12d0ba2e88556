#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QStringList>
#include <functional>

#include "util/cancel_token.h"

// The settings screen's "Baixar Fotos": every product's photo, one after the other.
namespace FotosProduto {

// Called before each product with its position (from 1) and the number of codes.
using ProgressoFotos = std::function<void(int atual, int total)>;

struct ResultadoBaixaFotos {
  int total = 0;        // codes given
  int processadas = 0;  // codes reached before the end or the cancellation
  int gravadas = 0;     // photos written
  bool cancelada = false;
  bool falhou = false;  // the product codes could not be read: no photo was tried
};

// For each code, in order: reports the progress, makes sure the photo folder exists and fetches
// the photo into "\img\p<code>_hq.jpg", logging the local path. A photo that cannot be fetched
// and a code that is not a whole number are skipped; the loop goes on. Cancelling the token (or
// destroying it) stops the loop and aborts the download in flight, leaving the stored photo as
// it was. Never throws. Each download is asynchronous, so the window keeps drawing; the progress
// function runs on the caller's thread between downloads and must guard what it touches (a
// QPointer to the controller).
QCoro::Task<ResultadoBaixaFotos> baixarTodasFotos(QStringList codigos, ProgressoFotos progresso,
                                                  QPointer<CancelToken> cancel = {});

}  // namespace FotosProduto
