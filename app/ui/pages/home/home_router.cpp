#include "pages/home/home_router.h"

#include "application_binding.h"
#include "pages/home/home_page.h"
#include "repositories/home/home_repository_impl.h"

QWidget* HomeRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<HomeRepositoryImpl>(context.binding->apiClient());
  return new HomePage(new HomeController(repository));
}
