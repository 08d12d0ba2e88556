#pragma once

#include <gtest/gtest.h>

#include "support/demo_server.h"

// One stand-in company server on loopback for a whole suite of tests (it starts in a second or
// so; tests call reset() on it for a clean slate). `Base` is the fixture it is added to.
template <class Base = ::testing::Test>
class WithDemoServer : public Base {
 protected:
  static void SetUpTestSuite() { server_ = new DemoServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  static inline DemoServer* server_ = nullptr;
};
