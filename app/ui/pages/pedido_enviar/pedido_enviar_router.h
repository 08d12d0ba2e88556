/*
 * Declares the route factory that makes the pending-orders screen from a context.
 */
#pragma once

#include "framework/navigator.h"

namespace PedidoEnviarRouter {

QWidget* page(const RouteContext& context);

}  // namespace PedidoEnviarRouter
