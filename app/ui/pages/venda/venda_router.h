#pragma once

#include "framework/navigator.h"

class VendaRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
