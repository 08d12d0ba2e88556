// Linux and other POSIX systems: the process already has its standard streams and the toolkit
// scales windows by itself, so little is left to do here.
#include <cstdio>

#include "platform/platform.h"

namespace vendrix::platform {

void setUpConsole() {
  // A pipe is fully buffered by default; diagnostic lines must arrive line by line.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

bool placeWindow(NativeWindow, int, int, int, int) {
  return false;
}

void applyFrameTheme(NativeWindow) {}

bool isColourSchemeChange(const void*) {
  return false;
}

}  // namespace vendrix::platform
