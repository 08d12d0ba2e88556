/*
 * Builds the receivables page per route with a new repository and controller; the page ignores the
 * arguments.
 */
#include "pages/titulo/titulo_router.h"

#include "features/titulo/titulos_repository_impl.h"
#include "pages/titulo/titulo_page.h"

QWidget* TituloRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<TitulosRepositoryImpl>();
  return new TituloPage(new TituloController(repository), context.arguments);
}
