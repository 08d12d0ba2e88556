#pragma once

#include "framework/navigator.h"

class LoginRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
