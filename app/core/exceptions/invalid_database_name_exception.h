#pragma once

#include "exceptions/database_exception.h"

// A database file name that could reach outside the documents folder (a separator, a drive, "."
// or "..", a control character). Nothing was opened or deleted.
class InvalidDatabaseNameException : public DatabaseException {
 public:
  using DatabaseException::DatabaseException;
};
