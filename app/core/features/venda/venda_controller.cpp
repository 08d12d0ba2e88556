/*
 * Loads the whole RESUMO summary for the sales screen, moving from `loading` to `loaded` or to an
 * error message.
 */
#include "features/venda/venda_controller.h"

#include <QPointer>

namespace {
const QString kErro = QStringLiteral("Erro ao buscar os resumos");
}

VendaController::VendaController(std::shared_ptr<VendasRepository> repository, QObject* parent)
    : Controller<VendaState>(VendaState{}, parent), repository_(std::move(repository)) {}

QCoro::Task<void> VendaController::findResumosVenda(QString search) {
  Q_UNUSED(search);
  QPointer<VendaController> self(this);
  emitState(state().copyWith({.status = VendaStatus::loading}));
  // The local copy keeps the repository alive while the coroutine is suspended, even if the
  // controller is destroyed.
  auto repository = repository_;
  try {
    const RowTable resumo = co_await repository->findResumoVenda();
    if (self) emitState(state().copyWith({.status = VendaStatus::loaded, .resumo = resumo}));
    co_return;
  } catch (...) {
    logCaught(kErro);
  }
  if (self) publishError(kErro);
}
