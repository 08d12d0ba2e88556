#pragma once

#include "framework/navigator.h"

// "/pedido/new": the order editor, its argument the order row.
class PedidoNovoRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
