#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include "features/clientes/cliente_state.h"
#include "features/clientes/clientes_repository.h"
#include "state/controller.h"
#include "state/latest_request.h"

class SearchDebouncer;

// The controller of the customer list and of the customer detail: loading and searching the
// customers, the receivables of one customer with the pre-order check, and starting an order.
class ClienteController : public Controller<ClienteState> {
  Q_OBJECT
 public:
  // How long the loader stays up at least for a load of the list.
  static constexpr int kEsperaMs = 200;
  // The message of the pre-order check's refusal (the reasons dialog, not a banner).
  static QString mensagemPendencias();

  explicit ClienteController(std::shared_ptr<ClientesRepository> repository,
                             QObject* parent = nullptr);

  // Loads the customers matching `search`: loading, then loaded with the rows (error with "Erro
  // ao buscar os Clientes" when the read fails; the rows shown stay). Searches may overlap: only
  // the newest one's answer is published, an older one that arrives later is dropped.
  QCoro::Task<void> findAllClientes(QString search = {});
  // The search box's submissions: a text equal to the one before is dropped, and a text runs
  // findAllClientes only when no newer one arrives within 700 ms.
  void pesquisar(const QString& search);

  // The receivables of `cliente` (by its cpf_cnpj), then the pre-order check.
  QCoro::Task<void> findTitulosClienteByCnpj(Row cliente);
  // The pre-order check over `cliente` and the state's receivables: loaded with no reasons, or
  // error with the reasons and mensagemPendencias().
  void validarPopUp(const Row& cliente);
  // Writes a new proposal for `cliente` in pedidos and publishes it, read back with the
  // customer's nome, cpf_cnpj and ST, as isPedido; error "Falha ao criar o pedido" otherwise.
  QCoro::Task<void> criarPedido(Row cliente);

 private:
  std::shared_ptr<ClientesRepository> repository_;
  SearchDebouncer* pesquisa_;
  LatestRequest buscas_;
};
