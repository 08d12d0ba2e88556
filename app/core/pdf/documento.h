#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "pdf/pdf_files.h"

// The order document (the quote handed to the customer), rendered as a PDF and either shown in
// the system's viewer or kept as a download.
class Documento {
 public:
  // `abrir` hands the written file to the system's viewer; by default the host's opener
  // (Engine::abrir). Tests give their own.
  explicit Documento(PdfFiles::Opener abrir = {});

  // Renders the order and delivers it as "orcamento_<id>.pdf":
  // - isDownload false: written to the Downloads folder (replacing a file of that name) and
  //   opened in the viewer; answers absent.
  // - isDownload true: kept in the application's data folder, written only the first time (an
  //   existing file stays as it is); answers true.
  // `items` are the order's item rows as the editor loaded them (`codigo`, `nome`, `qtde`,
  // `valor`), `pedido` the order row (`id`, `datapedido`, `nome`, `ST`), `prazo` the chosen
  // payment term's `desc` (may be empty), `despesasFixas` the session's fixed expenses. The logo
  // is the session's `logotipo`. Layout and painting run on a worker thread; the files are
  // written on the caller's. Every failure (an unreadable code, quantity, price or date, no
  // Downloads folder, a write error) is logged and answers absent; nothing throws.
  QCoro::Task<std::optional<bool>> generatedPdfTable(bool isDownload,
                                                     const QList<QVariantMap>& items,
                                                     const QVariantMap& pedido,
                                                     const QString& prazo, double despesasFixas);

  // "orcamento_" + id + ".pdf".
  static QString nomeArquivo(const QString& id);

 private:
  PdfFiles::Opener abrir_;
};
