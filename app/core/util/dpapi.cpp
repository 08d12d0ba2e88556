#include "util/dpapi.h"

// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

namespace {

std::optional<std::string> run(const std::string& input, bool sealing) {
  DATA_BLOB in{};
  in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(input.data()));
  in.cbData = static_cast<DWORD>(input.size());
  DATA_BLOB out{};
  // No UI, bound to the current user (not the machine).
  const BOOL ok = sealing ? CryptProtectData(&in, L"vendrix", nullptr, nullptr, nullptr,
                                             CRYPTPROTECT_UI_FORBIDDEN, &out)
                          : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                               CRYPTPROTECT_UI_FORBIDDEN, &out);
  if (!ok) return std::nullopt;
  std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return result;
}

}  // namespace

namespace Dpapi {
std::optional<std::string> protect(const std::string& plain) {
  return run(plain, true);
}
std::optional<std::string> unprotect(const std::string& sealed) {
  return run(sealed, false);
}
}  // namespace Dpapi
