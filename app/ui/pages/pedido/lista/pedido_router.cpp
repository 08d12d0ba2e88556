/*
 * Builds the order list page on a repository over the binding's API client. Its back signal pops
 * the navigator, answering true.
 */
#include "pages/pedido/lista/pedido_router.h"

#include "application_binding.h"
#include "pages/pedido/lista/pedido_page.h"
#include "repositories/pedido/pedido_repository_impl.h"

QWidget* PedidoRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<PedidoRepositoryImpl>(context.binding->apiClient());
  auto* page = new PedidoPage(new PedidoController(repository));
  QObject::connect(page, &PedidoPage::voltar, context.navigator,
                   [nav = context.navigator] { nav->pop(true); });
  return page;
}
