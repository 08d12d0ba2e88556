#include <QApplication>
#include <gtest/gtest.h>

// Every test binary gets a real application object on the offscreen platform, so that
// timers, sockets, coroutines and widgets behave as in the program.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
