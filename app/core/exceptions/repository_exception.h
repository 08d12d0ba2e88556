#pragma once

#include <QString>
#include <stdexcept>

// A failure a repository recognised, with the Portuguese message the user will see.
class RepositoryException : public std::runtime_error {
 public:
  explicit RepositoryException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};
