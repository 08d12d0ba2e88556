/*
 * Builds the customer list with its own repository and controller, and gives it the route's
 * navigator so it can open details even inside another screen's dialog.
 */
#include "pages/clientes/cliente_router.h"

#include "features/clientes/clientes_repository_impl.h"
#include "pages/clientes/cliente_page.h"

ClientePage* ClienteRouter::build(const RouteContext& context) {
  auto repository = std::make_shared<ClientesRepositoryImpl>();
  auto* page = new ClientePage(new ClienteController(repository), context.arguments);
  page->setNavegador(context.navigator);
  return page;
}

QWidget* ClienteRouter::page(const RouteContext& context) {
  return build(context);
}
