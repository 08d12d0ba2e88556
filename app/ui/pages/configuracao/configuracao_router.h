#pragma once

#include "framework/navigator.h"

class ConfiguracaoRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
