/*
 * Tests SecretStore: protect seals text with a fresh nonce on each call, unprotect opens it or
 * gives nothing, and writeProtected/readProtected store it in BOX under a key. TempStore gives
 * each test its own store and key file. The key file must be 32 bytes with mode 0600, and is
 * replaced once either no longer holds.
 */
#include "local/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <functional>

#include "local/box.h"
#include "support/temp_store.h"

namespace {

// Returns the permission bits of path, or 0 when stat fails, so a missing file never matches 0600.
mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(SecretStore, SealsWithAPrivateKeyFile) {
  TempStore store;
  const auto sealed = SecretStore::protect("senha çom acento");
  ASSERT_TRUE(sealed.has_value());
  EXPECT_FALSE(sealed->contains("senha"));
  EXPECT_NE(SecretStore::protect("senha çom acento"), sealed);  // a fresh nonce each time
  EXPECT_EQ(SecretStore::unprotect(*sealed), std::optional<QString>("senha çom acento"));
  EXPECT_EQ(modeOf(SecretStore::keyFilePath()), mode_t(0600));
  EXPECT_EQ(QFile(SecretStore::keyFilePath()).size(), 32);
}

TEST(SecretStore, ValuesThatCannotBeOpenedReadAsAbsent) {
  TempStore store;
  const QString sealed = *SecretStore::protect("segredo");
  QString tampered = sealed;
  const int mid = tampered.size() / 2;
  // Changing one character in the middle alters the sealed bytes, so opening must fail.
  tampered[mid] = tampered[mid] == u'A' ? u'B' : u'A';
  const QString cases[] = {
      tampered,
      "segredo",                // an old value kept in the clear
      "",                       //
      "v1:",                    //
      "v1:@@@não é base64@@@",  //
      "v1:" + QString("AAAA"),  // shorter than nonce and tag
      sealed.left(sealed.size() - 4),
  };
  for (const QString& value : cases) {
    SCOPED_TRACE(value.toStdString());
    EXPECT_FALSE(SecretStore::unprotect(value).has_value());
    // Whatever is stored, readProtected yields an empty string rather than the raw text.
    BOX.write("senha", value);
    EXPECT_EQ(SecretStore::readProtected("senha"), "");
  }
  EXPECT_EQ(SecretStore::unprotect(sealed), std::optional<QString>("segredo"));
}

TEST(SecretStore, UntrustedKeyFileIsReplaced) {
  TempStore store;
  SecretStore::writeProtected("senha", "segredo");
  const QString keyPath = SecretStore::keyFilePath();
  struct Damage {
    const char* what;
    std::function<void()> apply;
  } const damages[] = {
      {"readable by others", [&] { ::chmod(QFile::encodeName(keyPath).constData(), 0644); }},
      {"wrong size",
       [&] {
         QFile f(keyPath);
         f.open(QIODevice::Append);
         f.write("x");
       }},
      {"removed", [&] { QFile::remove(keyPath); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Each damage follows a fresh write, so every round starts from a good key file.
    SecretStore::writeProtected("senha", "segredo");
    ASSERT_EQ(SecretStore::readProtected("senha"), "segredo");
    damage.apply();
    // Sealed with a key that is no longer trusted: gone, and a private key takes its place.
    EXPECT_EQ(SecretStore::readProtected("senha"), "");
    EXPECT_EQ(modeOf(keyPath), mode_t(0600));
    EXPECT_EQ(QFile(keyPath).size(), 32);
  }
}

TEST(SecretStore, EmptyValueIsStoredAsEmptyText) {
  TempStore store;
  // An empty secret is stored as empty text in BOX, not sealed.
  SecretStore::writeProtected("senha", "");
  EXPECT_EQ(BOX.read("senha"), QVariant(QString("")));
  EXPECT_EQ(SecretStore::readProtected("senha"), "");
  EXPECT_EQ(SecretStore::readProtected("nunca-escrita"), "");
}

}  // namespace
