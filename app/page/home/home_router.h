/*
 * Home route entry: page() builds the screen for a route context.
 */
#pragma once

#include "ui/navigator.h"

class HomeRouter {
 public:
  static QWidget* page(const RouteContext& context);
};
