#pragma once

#include "framework/navigator.h"

// "/cliente/detail": the customer detail, with its own controller (not the list's).
namespace ClienteDetailRouter {

QWidget* page(const RouteContext& context);

}  // namespace ClienteDetailRouter
