#pragma once
// Decisions of the platform layer as pure functions, compiled on every platform so that they are
// tested where the tests run.

#include <cstdint>
#include <optional>

namespace vendrix::platform {

inline constexpr int kDefaultDpi = 96;

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Where the host window starts, in logical pixels.
inline constexpr WindowRect kInitialWindowRect{10, 10, 1280, 720};

// Scales logical pixels to the physical pixels of a monitor with the given DPI (96 = 100%),
// truncating toward zero: 125% of 10 is 12.
int scaleForDpi(int logical, unsigned dpi);
WindowRect scaleForDpi(const WindowRect& logical, unsigned dpi);

// The window frame's immersive-dark-mode attribute for the value "AppsUseLightTheme" of the
// current user: 0 (apps use the dark theme) gives true, any other value false, and an unreadable
// value gives nothing, which leaves the attribute as it is.
std::optional<bool> immersiveDarkModeFor(std::optional<std::uint32_t> appsUseLightTheme);

}  // namespace vendrix::platform
