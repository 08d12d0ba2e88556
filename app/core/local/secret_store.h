#pragma once

#include <QString>
#include <optional>

// Values kept in the store only in protected form (the remembered password). On Windows the
// current user's data-protection service (DPAPI) seals them; elsewhere libsodium's secretbox with
// a random key kept in a file that only the user can read. A value that cannot be opened again
// (tampered, sealed with another key, an old plain text) reads as absent.
namespace SecretStore {

// The sealed text to store for `plain`; nothing when sealing is impossible (for example the key
// file cannot be created), in which case the caller must not store the value at all.
std::optional<QString> protect(const QString& plain);
std::optional<QString> unprotect(const QString& stored);

// Store helpers: an empty value is stored as an empty text; a value that cannot be sealed is
// not stored (the key becomes absent). Reading answers empty when absent or unreadable.
void writeProtected(const QString& key, const QString& value);
QString readProtected(const QString& key);

// The key file used off Windows (under Paths::appData()).
QString keyFilePath();

}  // namespace SecretStore
