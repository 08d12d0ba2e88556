/*
 * Builds the order editor for a route: a repository over the binding's API client, a controller
 * that holds it, and the page, whose back signal pops the navigator answering true.
 */
#include "pages/pedido_novo/pedido_novo_router.h"

#include "application_binding.h"
#include "features/pedido/pedido_repository_impl.h"
#include "pages/pedido_novo/pedido_novo_page.h"

QWidget* PedidoNovoRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<PedidoRepositoryImpl>(context.binding->apiClient());
  auto* page = new PedidoNovoPage(new PedidoNovoController(repository), context.arguments);
  QObject::connect(page, &PedidoNovoPage::voltar, context.navigator,
                   [nav = context.navigator] { nav->pop(true); });
  return page;
}
