/*
 * Login route entry: page() builds the login screen for a route context.
 */
#pragma once

#include "ui/navigator.h"

class LoginRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
