/*
 * Declares the factory that turns a route context into the login page.
 */
#pragma once

#include "framework/navigator.h"

namespace LoginRouter {

QWidget* page(const RouteContext& context);

}  // namespace LoginRouter
