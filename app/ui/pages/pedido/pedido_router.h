#pragma once

#include "framework/navigator.h"

// "/pedido": the order list.
class PedidoRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
