#pragma once

#include <memory>

#include "state/scope.h"

// The root scope: the two objects that live for the whole run, the server client and the login
// repository, created on first use.
class ApplicationBinding {
 public:
  ApplicationBinding();
  Scope& scope() { return scope_; }

 private:
  Scope scope_;
};
