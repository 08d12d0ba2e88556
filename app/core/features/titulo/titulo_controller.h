#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include "features/titulo/titulo_state.h"
#include "features/titulo/titulos_repository.h"
#include "state/controller.h"
#include "state/latest_request.h"

// The receivables screen's controller.
class TituloController : public Controller<TituloState> {
  Q_OBJECT
 public:
  explicit TituloController(std::shared_ptr<TitulosRepository> repository,
                            QObject* parent = nullptr);

  // `loading`, then, after a pause of 200 ms, `loaded` with the receivables matching `search`
  // in upper case; "Erro ao buscar os Titulos" on failure. When searches overlap, only the
  // newest one publishes: an older answer, or its failure, is dropped.
  QCoro::Task<void> findTitulosByCNPJ(QString search = {});
  // The search box: runs findTitulosByCNPJ at once (no debounce).
  void pesquisar(const QString& texto);

 private:
  std::shared_ptr<TitulosRepository> repository_;
  LatestRequest latest_;
};
