/*
 * Declares the factory that turns a route context into the product page.
 */
#pragma once

#include "framework/navigator.h"

namespace ProdutoRouter {

QWidget* page(const RouteContext& context);

}  // namespace ProdutoRouter
