/*
 * Builds the "/pedido" page: a controller on a repository over the binding's API client, plus a
 * builder the page calls on each "Criar Pedido" for a fresh customer list. The page's back signal
 * pops the navigator, answering true.
 */
#include "pages/pedido/pedido_router.h"

#include "application_binding.h"
#include "features/pedido/pedido_repository_impl.h"
#include "pages/clientes/cliente_page.h"
#include "pages/clientes/cliente_router.h"
#include "pages/pedido/pedido_page.h"

QWidget* PedidoRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<PedidoRepositoryImpl>(context.binding->apiClient());
  // "Criar Pedido": the customer list in order mode (no argument), hosted in a dialog.
  auto clientes = [context]() -> QWidget* {
    return ClienteRouter::build(RouteContext{context.binding, context.navigator, QVariant()});
  };
  auto* page = new PedidoPage(new PedidoController(repository), clientes);
  QObject::connect(page, &PedidoPage::voltar, context.navigator,
                   [nav = context.navigator] { nav->pop(true); });
  return page;
}
