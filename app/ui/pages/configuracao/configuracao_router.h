/*
 * Declares the settings screen's page factory for the navigator's routes.
 */
#pragma once

#include "framework/navigator.h"

namespace ConfiguracaoRouter {

QWidget* page(const RouteContext& context);

}  // namespace ConfiguracaoRouter
