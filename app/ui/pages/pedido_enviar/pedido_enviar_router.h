#pragma once

#include "framework/navigator.h"

class PedidoEnviarRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
