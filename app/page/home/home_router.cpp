/*
 * Builds the home screen. A child scope of the route's root scope provides the repository, built
 * over the ApiClient, and the controller, built over that repository. The page then takes
 * ownership of the scope.
 */
#include "page/home/home_router.h"

#include "page/home/home_page.h"
#include "repositories/home/home_repository_impl.h"
#include "rest_cliente/api_client.h"

QWidget* HomeRouter::page(const RouteContext& context) {
  auto scope = std::make_unique<Scope>(context.root);
  scope->provide<HomeRepository>([](Scope& s) -> std::shared_ptr<HomeRepository> {
    return std::make_shared<HomeRepositoryImpl>(s.get<ApiClient>());
  });
  scope->provide<HomeController>([](Scope& s) {
    return std::make_shared<HomeController>(s.get<HomeRepository>());
  });
  return new HomePage(std::move(scope));
}
