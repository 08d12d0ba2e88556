#pragma once

#include "framework/navigator.h"

// "/cliente/detail": the customer detail, with its own controller (not the list's).
class ClienteDetailRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
