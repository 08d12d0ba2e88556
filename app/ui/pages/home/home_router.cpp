/*
 * Builds the home route: a fresh repository over the binding's API client feeds a new controller,
 * which a new page takes.
 */
#include "pages/home/home_router.h"

#include "application_binding.h"
#include "features/home/home_repository_impl.h"
#include "pages/home/home_page.h"

QWidget* HomeRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<HomeRepositoryImpl>(context.binding->apiClient());
  return new HomePage(new HomeController(repository));
}
