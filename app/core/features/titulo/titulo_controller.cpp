/*
 * Drives the receivables screen. Each search sets `loading`, waits 200 ms, queries the repository
 * with the text upper-cased, and then publishes `loaded` or an error. A LatestRequest ticket lets
 * only the newest search publish its result.
 */
#include "features/titulo/titulo_controller.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>
#include <chrono>

namespace {
const QString kErro = QStringLiteral("Erro ao buscar os Titulos");
}

TituloController::TituloController(std::shared_ptr<TitulosRepository> repository, QObject* parent)
    : Controller<TituloState>(TituloState{}, parent), repository_(std::move(repository)) {}

void TituloController::pesquisar(const QString& texto) {
  findTitulosByCNPJ(texto);
}

QCoro::Task<void> TituloController::findTitulosByCNPJ(QString search) {
  // QPointer notices if the controller is destroyed while the coroutine is suspended, and every
  // resume checks it before touching state.
  QPointer<TituloController> self(this);
  const quint64 ticket = latest_.next();
  emitState(state().copyWith({.status = TituloStatus::loading}));
  auto repository = repository_;  // the query may outlive the screen
  try {
    co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    // A newer search started during the pause: this one need not even ask.
    if (!self || !latest_.isNewest(ticket)) co_return;
    const RowTable titulos = co_await repository->findTitulosByCNPJ(search.toUpper());
    if (!self || !latest_.isNewest(ticket)) co_return;
    emitState(state().copyWith({.status = TituloStatus::loaded, .titulos = titulos}));
    co_return;
  } catch (...) {
    logCaught(kErro);
  }
  // Reached only after a caught failure, and an outdated or orphaned search stays silent.
  if (self && latest_.isNewest(ticket)) publishError(kErro);
}
