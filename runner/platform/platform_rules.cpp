#include "platform/platform_rules.h"

namespace vendrix::platform {

int scaleForDpi(int logical, unsigned dpi) {
  // Integer arithmetic: the product is exact and the division truncates like a cast would.
  return static_cast<int>(static_cast<std::int64_t>(logical) * dpi / kDefaultDpi);
}

WindowRect scaleForDpi(const WindowRect& logical, unsigned dpi) {
  return {scaleForDpi(logical.x, dpi), scaleForDpi(logical.y, dpi), scaleForDpi(logical.width, dpi),
          scaleForDpi(logical.height, dpi)};
}

std::optional<bool> immersiveDarkModeFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}

}  // namespace vendrix::platform
