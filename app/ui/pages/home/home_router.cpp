#include "pages/home/home_router.h"

#include "pages/home/home_page.h"
#include "repositories/home/home_repository_impl.h"
#include "rest_cliente/api_client.h"

QWidget* HomeRouter::page(const RouteContext& context) {
  auto scope = std::make_unique<Scope>(context.root);
  scope->provide<HomeRepository>([](Scope& s) -> std::shared_ptr<HomeRepository> {
    // The shared client lives in the root scope for the whole run.
    return std::make_shared<HomeRepositoryImpl>(s.get<ApiClient>().get());
  });
  scope->provide<HomeController>(
      [](Scope& s) { return std::make_shared<HomeController>(s.get<HomeRepository>()); });
  return new HomePage(std::move(scope));
}
