#pragma once

#include "framework/navigator.h"

class ProdutoDetailRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
