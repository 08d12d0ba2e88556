#include "features/venda/venda_controller.h"

#include <QPointer>
#include <exception>

#include "util/diagnostic_log.h"

namespace {
const QString kErro = QStringLiteral("Erro ao buscar os resumos");
}

VendaController::VendaController(std::shared_ptr<VendasRepository> repository, QObject* parent)
    : Controller<VendaState>(VendaState{}, parent), repository_(std::move(repository)) {}

QCoro::Task<void> VendaController::findResumosVenda(QString search) {
  Q_UNUSED(search);
  QPointer<VendaController> self(this);
  emitState(state().copyWith({.status = VendaStatus::loading}));
  auto repository = repository_;
  try {
    const RowTable resumo = co_await repository->findResumoVenda();
    if (self) emitState(state().copyWith({.status = VendaStatus::loaded, .resumo = resumo}));
    co_return;
  } catch (const std::exception& e) {
    DiagnosticLog::line(kErro, QString::fromUtf8(e.what()));
  } catch (...) {
    DiagnosticLog::line(kErro);
  }
  if (self) emitState(state().copyWith({.status = VendaStatus::error, .errorMessage = kErro}));
}
