#pragma once

#include "exceptions/app_exception.h"

// A send of an order that cannot go on (its data cannot be read, its customer is gone, its
// number cannot be kept), with the message for the representative.
class EnvioPedidoException : public AppException {
 public:
  using AppException::AppException;
};
