#pragma once

#include "framework/navigator.h"

// "/pedido": the order list.
namespace PedidoRouter {

QWidget* page(const RouteContext& context);

}  // namespace PedidoRouter
