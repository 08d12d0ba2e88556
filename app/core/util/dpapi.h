#pragma once

// The Windows data-protection service (DPAPI) for the current user, without Qt, so that it can be
// compile-checked with a cross compiler. Windows only: the build adds it to the core there.
#include <optional>
#include <string>

namespace Dpapi {
// Sealed bytes for `plain`, readable only by the same Windows user; nothing when the service
// refuses.
std::optional<std::string> protect(const std::string& plain);
// The plain bytes again; nothing for bytes sealed by another user, damaged or not sealed at all.
std::optional<std::string> unprotect(const std::string& sealed);
}  // namespace Dpapi
