/*
 * Builds the detail page for a route: a new repository on the binding's API client, a new
 * controller over it, and the route's arguments.
 */
#include "pages/produto/produto_detail_router.h"

#include "application_binding.h"
#include "features/produto/produtos_repository_impl.h"
#include "pages/produto/produto_detail.h"

QWidget* ProdutoDetailRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<ProdutosRepositoryImpl>(context.binding->apiClient());
  return new ProdutoDetail(new ProdutoController(repository), context.arguments);
}
