/*
 * Declares the builder of the product detail page from a route context.
 */
#pragma once

#include "framework/navigator.h"

namespace ProdutoDetailRouter {

QWidget* page(const RouteContext& context);

}  // namespace ProdutoDetailRouter
