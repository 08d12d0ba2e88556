#include "local/secret_store.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include "local/box.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"

#ifdef Q_OS_WIN
#include "util/dpapi.h"
#else
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMutex>
#include <QMutexLocker>
#include <array>
#include <cerrno>
#endif

namespace {

#ifdef Q_OS_WIN

const QString kPrefix = QStringLiteral("dpapi1:");

std::optional<QByteArray> seal(const QByteArray& plain) {
  const auto out = Dpapi::protect(plain.toStdString());
  if (!out) return std::nullopt;
  return QByteArray(out->data(), static_cast<qsizetype>(out->size()));
}

std::optional<QByteArray> unseal(const QByteArray& sealed) {
  const auto out = Dpapi::unprotect(sealed.toStdString());
  if (!out) return std::nullopt;
  return QByteArray(out->data(), static_cast<qsizetype>(out->size()));
}

#else

const QString kPrefix = QStringLiteral("v1:");
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Reads the key file when it is a regular file of this user, private (no group or other bits)
// and of the right size. Anything else is not trusted.
std::optional<Key> readKeyFile(const QByteArray& path, bool* unusable) {
  *unusable = false;
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *unusable = errno != ENOENT;
    return std::nullopt;
  }
  struct stat st {};
  Key key{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(key.size());
  if (ok) ok = ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  ::close(fd);
  if (!ok) {
    sodium_memzero(key.data(), key.size());
    *unusable = true;
    return std::nullopt;
  }
  return key;
}

// Creates a fresh key file with mode 0600. The key is written to a private temporary file and
// linked into place, so a second process racing us either wins (we then read its key) or loses.
bool createKeyFile(const QByteArray& path) {
  const QByteArray temp = path + ".tmp-" + QByteArray::number(::getpid());
  ::unlink(temp.constData());
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  Key key{};
  randombytes_buf(key.data(), key.size());
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
            ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
            ::fsync(fd) == 0;
  sodium_memzero(key.data(), key.size());
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::link(temp.constData(), path.constData()) == 0 || errno == EEXIST;
  ::unlink(temp.constData());
  return ok;
}

// The key of the current data folder, created on first need. Cached per path so that tests
// that move the data folder get the key of the folder they use.
std::optional<Key> currentKey() {
  static QMutex mutex;
  static QByteArray cachedPath;
  static Key cachedKey{};
  static bool cached = false;

  if (!sodiumReady()) return std::nullopt;
  const QByteArray path = QFile::encodeName(SecretStore::keyFilePath());
  QMutexLocker lock(&mutex);
  if (cached && cachedPath == path) {
    // The file may have been removed or replaced behind our back; trust it only while intact.
    bool unusable = false;
    if (auto onDisk = readKeyFile(path, &unusable);
        onDisk && sodium_memcmp(onDisk->data(), cachedKey.data(), cachedKey.size()) == 0)
      return cachedKey;
    cached = false;
  }
  sodium_memzero(cachedKey.data(), cachedKey.size());

  bool unusable = false;
  std::optional<Key> key = readKeyFile(path, &unusable);
  if (!key) {
    if (unusable) {
      // Too open, not ours, wrong size or not a file: replace it. Values sealed with it are lost
      // (they read as absent), which beats trusting a key others may have read.
      DiagnosticLog::line(
          QStringLiteral("Chave dos valores protegidos exposta ou danificada; criando outra"));
      if (::unlink(path.constData()) != 0 && errno != ENOENT) return std::nullopt;
    }
    if (!createKeyFile(path)) {
      DiagnosticLog::line(QStringLiteral("Não foi possível criar a chave dos valores protegidos"));
      return std::nullopt;
    }
    key = readKeyFile(path, &unusable);
    if (!key) return std::nullopt;
  }
  cachedKey = *key;
  cachedPath = path;
  cached = true;
  return key;
}

std::optional<QByteArray> seal(const QByteArray& plain) {
  auto key = currentKey();
  if (!key) return std::nullopt;
  QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), nonce, key->data());
  sodium_memzero(key->data(), key->size());
  return out;
}

std::optional<QByteArray> unseal(const QByteArray& sealed) {
  constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (sealed.size() < kOverhead) return std::nullopt;
  auto key = currentKey();
  if (!key) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  QByteArray plain(sealed.size() - kOverhead, '\0');
  const int rc = crypto_secretbox_open_easy(
      reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
      static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
      key->data());
  sodium_memzero(key->data(), key->size());
  if (rc != 0) return std::nullopt;
  return plain;
}

#endif

}  // namespace

QString SecretStore::keyFilePath() {
  return Paths::appData() + QStringLiteral("/vendrix_secret.key");
}

std::optional<QString> SecretStore::protect(const QString& plain) {
  const auto sealed = seal(plain.toUtf8());
  if (!sealed) return std::nullopt;
  return kPrefix + QString::fromLatin1(sealed->toBase64());
}

std::optional<QString> SecretStore::unprotect(const QString& stored) {
  if (!stored.startsWith(kPrefix)) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const auto plain = unseal(*decoded);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

void SecretStore::writeProtected(const QString& key, const QString& value) {
  if (value.isEmpty()) {
    BOX.write(key, QString(""));
    return;
  }
  const auto sealed = protect(value);
  // Never fall back to the clear text: without protection the value is simply not kept.
  BOX.write(key, sealed ? QVariant(*sealed) : QVariant());
}

QString SecretStore::readProtected(const QString& key) {
  const QVariant stored = BOX.read(key);
  if (stored.typeId() != QMetaType::QString) return QString();
  const QString text = stored.toString();
  if (text.isEmpty()) return QString();
  return unprotect(text).value_or(QString());
}
