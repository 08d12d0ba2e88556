#pragma once

#include "framework/navigator.h"

class ProdutoRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
