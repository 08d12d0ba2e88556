/*
 * Runs the order-list searches. Texts from pesquisar pass through the debouncer, whose search
 * signal starts findAllPedidos without waiting for it. Each run takes a ticket from latest_ before
 * it awaits, and only the newest ticket publishes its result or its error, so a slow older search
 * cannot overwrite a newer list.
 */
#include "features/pedido/pedido_controller.h"

#include <QPointer>

#include "util/diagnostic_log.h"

PedidoController::PedidoController(std::shared_ptr<PedidoRepository> repository, QObject* parent,
                                   int quietMs)
    : Controller<PedidoState>(PedidoState{}, parent),
      repository_(std::move(repository)),
      debouncer_(new SearchDebouncer(this, quietMs)) {
  connect(debouncer_, &SearchDebouncer::search, this, [this](const QString& texto) {
    // Started without an awaiter: findAllPedidos catches what it can throw.
    findAllPedidos(texto);
  });
}

void PedidoController::pesquisar(const QString& texto) {
  debouncer_->add(texto);
}

QCoro::Task<void> PedidoController::findAllPedidos(QString search) {
  QPointer<PedidoController> self(this);
  auto repository = repository_;
  // The ticket is taken before loading is published, which makes every older run that is still
  // pending stale.
  const quint64 ticket = latest_.next();
  emitState(state().copyWith({.status = PedidoStatus::loading}));
  try {
    const QList<QVariantMap> pedidos = co_await repository->findAllPedidos(search);
    if (!self || !latest_.isNewest(ticket)) co_return;
    emitState(state().copyWith({.status = PedidoStatus::loaded, .pedidos = pedidos}));
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar os pedidos"), QString::fromUtf8(e.what()));
    if (self && latest_.isNewest(ticket))
      emitState(state().copyWith({.status = PedidoStatus::error,
                                  .errorMessage = QStringLiteral("Erro ao buscar os pedidos")}));
  }
}
