#include "pages/login/login_router.h"

#include "application_binding.h"
#include "pages/login/login_page.h"

QWidget* LoginRouter::page(const RouteContext& context) {
  // The repository is the shared one of the root; the controller is new for each visit.
  auto* controller = new LoginController(context.binding->authRepository());
  return new LoginPage(controller, context.arguments);
}
