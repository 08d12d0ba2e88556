#include "pages/titulo/titulo_router.h"

#include "pages/titulo/titulo_page.h"
#include "repositories/titulos/titulos_repository_impl.h"

QWidget* TituloRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<TitulosRepositoryImpl>();
  return new TituloPage(new TituloController(repository), context.arguments);
}
