#pragma once

#include <QString>
#include <stdexcept>

// An order whose data cannot be written as upload records (a quantity, price or cost that is not
// a number, a missing tax number or payment term, an unreadable order date, an order number
// wider than its field). Carries the Portuguese message the representative sees.
class RegistroPedidoException : public std::runtime_error {
 public:
  explicit RegistroPedidoException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};
