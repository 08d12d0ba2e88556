/*
 * Builds the sales page for a route, giving it a new controller over a fresh repository on every
 * call.
 */
#include "pages/venda/venda_router.h"

#include "features/venda/vendas_repository_impl.h"
#include "pages/venda/venda_page.h"

QWidget* VendaRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<VendasRepositoryImpl>();
  return new VendaPage(new VendaController(repository), context.arguments);
}
