#pragma once

#include "framework/navigator.h"

// "/pedido/new": the order editor, its argument the order row.
namespace PedidoNovoRouter {

QWidget* page(const RouteContext& context);

}  // namespace PedidoNovoRouter
