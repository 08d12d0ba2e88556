/*
 * Declares the factory that turns a route context into the receivables page.
 */
#pragma once

#include "framework/navigator.h"

namespace TituloRouter {

QWidget* page(const RouteContext& context);

}  // namespace TituloRouter
