#pragma once

#include <stdexcept>

// A failure of the local database itself (open, prepare, step, its files), with SQLite's or the
// file system's message.
class DatabaseException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
