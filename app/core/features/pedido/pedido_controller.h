#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include "features/pedido/pedido_repository.h"
#include "features/pedido/pedido_state.h"
#include "state/controller.h"
#include "state/latest_request.h"
#include "state/search_debouncer.h"

// The order list's controller: lists the orders (all, or those of the customers matching a
// search) and feeds the search box's texts through a debounced stream.
class PedidoController : public Controller<PedidoState> {
  Q_OBJECT
 public:
  explicit PedidoController(std::shared_ptr<PedidoRepository> repository, QObject* parent = nullptr,
                            int quietMs = 700);

  // Publishes `loading`, then `loaded` with the orders; `error` "Erro ao buscar os pedidos" on a
  // failure. When searches overlap, only the newest publishes.
  QCoro::Task<void> findAllPedidos(QString search = {});
  // The search box's text: a repeat of the previous text is dropped, and the last text of a quick
  // series is searched once no new text came for the quiet period.
  void pesquisar(const QString& texto);

 private:
  std::shared_ptr<PedidoRepository> repository_;
  SearchDebouncer* debouncer_;
  LatestRequest latest_;
};
