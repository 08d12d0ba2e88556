/*
 * Builds the screen for orders pending send: a repository over the binding's API client feeds a
 * new controller and page, and the page's voltar pops the navigator returning true.
 */
#include "pages/pedido_enviar/pedido_enviar_router.h"

#include "application_binding.h"
#include "features/pedido/pedido_repository_impl.h"
#include "pages/pedido_enviar/pedido_enviar_page.h"

QWidget* PedidoEnviarRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<PedidoRepositoryImpl>(context.binding->apiClient());
  auto* page = new PedidoEnviarPage(new PedidoEnviarController(repository));
  QObject::connect(page, &PedidoEnviarPage::voltar, context.navigator,
                   [nav = context.navigator] { nav->pop(true); });
  return page;
}
