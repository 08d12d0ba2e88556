#pragma once

#include "framework/navigator.h"

class TituloRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
