#pragma once

#include "exceptions/app_exception.h"

// An order whose data cannot be written as upload records (a quantity, price or cost that is not
// a number or is negative, a value wider than its field, a missing tax number or payment term,
// an unreadable order date, an order number wider than its field). Carries the Portuguese
// message the representative sees, naming the value and the item.
class RegistroPedidoException : public AppException {
 public:
  using AppException::AppException;
};
