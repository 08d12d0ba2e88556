#pragma once

#include "framework/navigator.h"

class ClientePage;

// "/cliente": the customer list. With no argument (an invalid QVariant) the page is in order
// mode; this is also how another screen builds it to show inside a dialog of its own.
namespace ClienteRouter {

QWidget* page(const RouteContext& context);
// The same page, typed, for hosts that embed it.
ClientePage* build(const RouteContext& context);

}  // namespace ClienteRouter
