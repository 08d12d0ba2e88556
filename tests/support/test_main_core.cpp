#include <QGuiApplication>
#include <gtest/gtest.h>

// Tests of the core library get an application object without widgets, on the offscreen
// platform, so that timers, sockets, coroutines and images behave as in the program.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
