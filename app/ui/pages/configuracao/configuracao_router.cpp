/*
 * Route factory that builds the settings screen with its own controller.
 */
#include "pages/configuracao/configuracao_router.h"

#include "features/configuracao/configuracao_repository_impl.h"
#include "pages/configuracao/configuracao_page.h"

// Each call creates a fresh repository and controller and hands the controller to a new
// ConfiguracaoPage along with the route's arguments, which the page ignores.
QWidget* ConfiguracaoRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<ConfiguracaoRepositoryImpl>();
  return new ConfiguracaoPage(new ConfiguracaoController(repository), context.arguments);
}
