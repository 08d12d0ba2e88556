/*
 * Declares the factory that turns a route context into the home page.
 */
#pragma once

#include "framework/navigator.h"

namespace HomeRouter {

QWidget* page(const RouteContext& context);

}  // namespace HomeRouter
