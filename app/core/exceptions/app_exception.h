#pragma once

#include <QString>
#include <stdexcept>

// A failure the application recognised, with the Portuguese message the representative sees.
// Every such failure derives from it (a repository's, an order's records, a send that cannot go
// on), so a controller catches one type and shows its message; anything else is unexpected and
// is logged with a generic message of the operation.
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};
