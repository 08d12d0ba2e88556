/*
 * Builds the product page for each route: a repository on the binding's API client feeds a new
 * controller, and the route arguments pass through.
 */
#include "pages/produto/produto_router.h"

#include "application_binding.h"
#include "features/produto/produtos_repository_impl.h"
#include "pages/produto/produto_page.h"

QWidget* ProdutoRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<ProdutosRepositoryImpl>(context.binding->apiClient());
  return new ProdutoPage(new ProdutoController(repository), context.arguments);
}
