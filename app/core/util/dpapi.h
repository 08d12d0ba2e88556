#pragma once

// Qt-free wrapper of the Windows data-protection service, so it can be compile-checked with a
// cross compiler. Only built on Windows.
#ifdef _WIN32
#include <optional>
#include <string>

namespace Dpapi {
std::optional<std::string> protect(const std::string& plain);
std::optional<std::string> unprotect(const std::string& sealed);
}  // namespace Dpapi
#endif
