#pragma once

#include <stdexcept>

// A table value of the import payload that is not a list of SQL value tuples.
class TupleFormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
