#pragma once

#include "exceptions/app_exception.h"

// A failure a repository recognised (server, network, the local database behind it), with the
// Portuguese message the user will see.
class RepositoryException : public AppException {
 public:
  using AppException::AppException;
};
