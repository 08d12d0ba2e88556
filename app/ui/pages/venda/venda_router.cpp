#include "pages/venda/venda_router.h"

#include "pages/venda/venda_page.h"
#include "repositories/venda/vendas_repository_impl.h"

QWidget* VendaRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<VendasRepositoryImpl>();
  return new VendaPage(new VendaController(repository), context.arguments);
}
