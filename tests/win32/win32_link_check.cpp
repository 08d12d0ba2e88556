// Never run: built by the Windows cross-compile check so that the linker has to resolve every
// Qt-free Windows function of the host and the core, and the system libraries they need.
#include <windows.h>

#include "platform/platform.h"
#include "platform/platform_rules.h"
#include "util/dpapi.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace vendrix::platform;
  setUpConsole();
  ComApartment com;
  const WindowRect rect = kInitialWindowRect;
  const NativeWindow window = 0;
  placeWindow(window, rect.x, rect.y, rect.width, rect.height);
  applyFrameTheme(window);
  const MSG message{};
  const bool changed = isColourSchemeChange(&message);
  const auto sealed = Dpapi::protect("vendrix");
  const auto opened = sealed ? Dpapi::unprotect(*sealed) : std::nullopt;
  return changed || !opened ? 1 : 0;
}
