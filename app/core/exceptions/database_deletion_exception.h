#pragma once

#include "exceptions/database_exception.h"

// A database file (or one of SQLite's side files) that exists but could not be removed: in use
// by another program, or no permission. The database file itself is still there.
class DatabaseDeletionException : public DatabaseException {
 public:
  using DatabaseException::DatabaseException;
};
