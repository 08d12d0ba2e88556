#pragma once
// Operating-system steps of the host program. One implementation is compiled per platform
// (posix/ or win32/); this header stays free of Qt and of system headers so that the Windows
// files can be checked with a cross compiler that has no Qt.

#include <cstdint>

namespace vendrix::platform {

// Native window handle as an integer (an HWND on Windows, an X11 window id elsewhere).
using NativeWindow = std::uintptr_t;

// Makes standard output reach the user: on Windows attaches to the parent's console (or opens a
// new one under a debugger); everywhere, flushes each diagnostic line as it is written so that a
// program reading the pipe sees it at once.
void setUpConsole();

// Initialises COM for the calling thread (apartment-threaded) for the lifetime of the object.
// Does nothing outside Windows.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_ = false;
};

// Places a top-level window natively: origin and size given in logical pixels are scaled by the
// DPI of the monitor nearest to the origin and truncated. Answers false where the toolkit does
// the scaling itself, and the caller places the window with logical pixels.
bool placeWindow(NativeWindow window, int x, int y, int width, int height);

// Sets the window frame to dark or light after the user's colour mode. The application's own
// theme is not affected. Does nothing where the system draws no such frame.
void applyFrameTheme(NativeWindow window);

// True when a native message tells that the desktop colour scheme changed, so the frame theme
// must be applied again. `message` is the platform's message structure (an MSG on Windows).
bool isColourSchemeChange(const void* message);

}  // namespace vendrix::platform
