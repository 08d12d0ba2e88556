/*
 * Drives the customer screens through one shared state: each operation emits loading, awaits the
 * repository, then emits a result or publishes an error. Submissions from the search box pass
 * through the debouncer, whose signal starts findAllClientes. Overlapping searches are ranked by
 * tickets from buscas_, and the loader stays up for at least kEsperaMs. Every coroutine holds a
 * QPointer, so a controller destroyed during an await publishes nothing.
 */
#include "features/clientes/cliente_controller.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QPointer>
#include <chrono>

#include "features/clientes/pendencias_cliente.h"
#include "local/database_helper.h"
#include "state/search_debouncer.h"
#include "util/clock.h"

QString ClienteController::mensagemPendencias() {
  return QStringLiteral("Existem pendências");
}

ClienteController::ClienteController(std::shared_ptr<ClientesRepository> repository,
                                     QObject* parent)
    : Controller<ClienteState>(ClienteState{}, parent),
      repository_(std::move(repository)),
      pesquisa_(new SearchDebouncer(this)) {
  // The debouncer is a child of this controller, so this connection ends when the controller is
  // destroyed.
  connect(pesquisa_, &SearchDebouncer::search, this,
          [this](const QString& texto) { findAllClientes(texto); });
}

void ClienteController::pesquisar(const QString& search) {
  pesquisa_->add(search);
}

QCoro::Task<void> ClienteController::findAllClientes(QString search) {
  QPointer<ClienteController> self(this);
  // The request may outlive the screen: keep the repository alive with it.
  const std::shared_ptr<ClientesRepository> repository = repository_;
  // The ticket is taken before the first await, so isNewest(ticket) can later tell whether a newer
  // search has started since.
  const quint64 ticket = buscas_.next();
  emitState(state().copyWith({.status = ClienteStateStatus::loading}));
  QElapsedTimer relogio;
  relogio.start();
  bool falhou = false;
  RowTable rows;
  try {
    // The read runs on the database thread during the loader's minimum time instead of after
    // it: the screen shows the same steps, and a large list is not 200 ms later for nothing.
    rows = co_await repository->findAllClientes(search);
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar Clientes"));
    falhou = true;
  }
  if (!self || !buscas_.isNewest(ticket)) co_return;
  // If the read took 80 ms, the rest is 120 ms of sleep; if it took 250 ms, the rest is negative
  // and the result is shown at once.
  const qint64 resto = kEsperaMs - relogio.elapsed();
  if (resto > 0) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(resto));
    // A newer search started meanwhile answers for itself.
    if (!self || !buscas_.isNewest(ticket)) co_return;
  }
  // Only the error is published on failure, so the rows already in the state stay on screen.
  if (falhou) {
    publishError(QStringLiteral("Erro ao buscar os Clientes"));
  } else {
    emitState(state().copyWith({.status = ClienteStateStatus::loaded, .clientes = rows}));
  }
}

QCoro::Task<void> ClienteController::findTitulosClienteByCnpj(Row cliente) {
  QPointer<ClienteController> self(this);
  const std::shared_ptr<ClientesRepository> repository = repository_;
  emitState(state().copyWith({.status = ClienteStateStatus::loading}));
  bool lidos = false;
  try {
    const QString documento = cliente.value(QStringLiteral("cpf_cnpj")).toString();
    const QList<Row> titulos = co_await repository->findTitulosClienteByCnpj(documento);
    // The controller may have been destroyed during the await, so it is checked before the state
    // is touched.
    if (!self) co_return;
    emitState(state().copyWith({.titulos = titulos}));
    lidos = true;
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar titulos"));
  }
  if (!self) co_return;
  if (!lidos) {
    publishError(QStringLiteral("Erro ao buscar os titulos"));
    co_return;
  }
  // validarPopUp reads the receivables from the state, so it must run only after they were emitted
  // above.
  validarPopUp(cliente);
}

void ClienteController::validarPopUp(const Row& cliente) {
  emitState(state().copyWith({.status = ClienteStateStatus::loading}));
  QStringList motivos;
  try {
    // A state without receivables is checked as if it had an empty list.
    motivos =
        PendenciasCliente::motivos(cliente, state().titulos.value_or(QList<Row>{}), Clock::now());
  } catch (...) {
    failCaught(QStringLiteral("Erro ao validar o cliente"), QStringLiteral("Erro ao validar o Cliente"));
    return;
  }
  if (motivos.isEmpty()) {
    // The reasons are set to an empty list because copyWith cannot clear them; otherwise an
    // earlier check's reasons would stay.
    emitState(state().copyWith({.status = ClienteStateStatus::loaded, .errors = QStringList{}}));
  } else {
    emitState(state().copyWith({.status = ClienteStateStatus::error,
                                .errors = motivos,
                                .errorMessage = mensagemPendencias()}));
  }
}

QCoro::Task<void> ClienteController::criarPedido(Row cliente) {
  QPointer<ClienteController> self(this);
  emitState(state().copyWith({.status = ClienteStateStatus::loading}));
  std::optional<Row> criado;
  try {
    const QVariant codcli = cliente.value(QStringLiteral("CODCLI"));
    criado = co_await repository_->criarPedido(codcli);
  } catch (...) {
    logCaught(QStringLiteral("Falha ao criar o pedido"));
  }
  if (!self) co_return;
  // criado stays empty when the repository threw, which leads to the error below.
  if (criado) {
    emitState(state().copyWith({.status = ClienteStateStatus::isPedido, .pedido = *criado}));
  } else {
    publishError(QStringLiteral("Falha ao criar o pedido"));
  }
}
