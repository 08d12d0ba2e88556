#pragma once

#include <stdexcept>

// The server refused the credentials of a login.
class UnauthorizedException : public std::runtime_error {
 public:
  UnauthorizedException() : std::runtime_error("unauthorized") {}
};
