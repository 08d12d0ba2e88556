#pragma once

#include "framework/navigator.h"

class HomeRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
