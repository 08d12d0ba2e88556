// Native placement and frame colour of the top-level window.
// clang-format off
#include <windows.h>
#include <dwmapi.h>
// clang-format on

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "platform/platform_rules.h"

namespace vendrix::platform {
namespace {

// Older SDK headers lack the attribute; its value is fixed by the system.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The key path and value name are read under HKEY_CURRENT_USER by readAppsUseLightTheme below.
constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

// GetDpiForMonitor lives in Shcore, absent before Windows 8.1: look it up at run time and fall
// back to the default DPI.
unsigned dpiForMonitor(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // The lookup runs once, on the first call, and the library stays loaded; when the DLL or its
  // export is missing, getDpi stays null for every later call.
  static const GetDpiForMonitorFn getDpi = []() -> GetDpiForMonitorFn {
    HMODULE shcore = ::LoadLibraryW(L"Shcore.dll");
    if (!shcore) return nullptr;
    return reinterpret_cast<GetDpiForMonitorFn>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
  }();
  // No function or no monitor gives kDefaultDpi rather than an error.
  if (!getDpi || !monitor) return kDefaultDpi;
  // 0 selects the effective DPI, which includes the user's scaling setting.
  constexpr int kEffectiveDpi = 0;
  UINT dpiX = 0;
  UINT dpiY = 0;
  // Only the horizontal DPI is used. A failed call or a zero value also falls back to kDefaultDpi.
  if (FAILED(getDpi(monitor, kEffectiveDpi, &dpiX, &dpiY)) || dpiX == 0) return kDefaultDpi;
  return dpiX;
}

// Returns nullopt when the value is absent or is not a DWORD, because RRF_RT_REG_DWORD limits the
// read to that type.
std::optional<std::uint32_t> readAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme,
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

// Returns false for a null handle, otherwise whether SetWindowPos succeeded. The window keeps its
// z-order and is not activated.
bool placeWindow(NativeWindow window, int x, int y, int width, int height) {
  auto hwnd = reinterpret_cast<HWND>(window);
  if (!hwnd) return false;
  const POINT origin{x, y};
  // The monitor is chosen from the unscaled origin. When that point lies off every screen, the
  // nearest monitor is used.
  const unsigned dpi = dpiForMonitor(::MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST));
  // The logical rectangle goes through scaleForDpi with that monitor's DPI before it reaches
  // SetWindowPos.
  const WindowRect scaled = scaleForDpi(WindowRect{x, y, width, height}, dpi);
  return ::SetWindowPos(hwnd, nullptr, scaled.x, scaled.y, scaled.width, scaled.height,
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

// When immersiveDarkModeFor gives no answer, the frame is left as it is. The result of
// DwmSetWindowAttribute is not checked.
void applyFrameTheme(NativeWindow window) {
  auto hwnd = reinterpret_cast<HWND>(window);
  if (!hwnd) return;
  const std::optional<bool> dark = immersiveDarkModeFor(readAppsUseLightTheme());
  if (!dark) return;
  const BOOL value = *dark ? TRUE : FALSE;
  ::DwmSetWindowAttribute(hwnd, kImmersiveDarkModeAttribute, &value, sizeof(value));
}

// The argument is read as a MSG pointer. A null pointer answers false.
bool isColourSchemeChange(const void* message) {
  const auto* msg = static_cast<const MSG*>(message);
  return msg && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

}  // namespace vendrix::platform
