/*
 * Declares the route entry that builds the sales summary page.
 */
#pragma once

#include "framework/navigator.h"

namespace VendaRouter {

QWidget* page(const RouteContext& context);

}  // namespace VendaRouter
