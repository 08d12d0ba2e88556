/*
 * Builds the customer detail with a new repository and a controller of its own on each visit.
 */
#include "pages/clientes/cliente_detail_router.h"

#include "features/clientes/clientes_repository_impl.h"
#include "pages/clientes/cliente_detail.h"

QWidget* ClienteDetailRouter::page(const RouteContext& context) {
  auto repository = std::make_shared<ClientesRepositoryImpl>();
  return new ClienteDetail(new ClienteController(repository), context.arguments);
}
