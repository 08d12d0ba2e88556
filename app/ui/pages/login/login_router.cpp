#include "pages/login/login_router.h"

#include "pages/login/login_page.h"

QWidget* LoginRouter::page(const RouteContext& context) {
  auto scope = std::make_unique<Scope>(context.root);
  // The repository is the shared one of the root scope; the controller is new for each visit.
  scope->provide<LoginController>(
      [](Scope& s) { return std::make_shared<LoginController>(s.get<AuthRepository>()); });
  return new LoginPage(std::move(scope), context.arguments);
}
