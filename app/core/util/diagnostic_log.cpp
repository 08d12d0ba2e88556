#include "util/diagnostic_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <cstdio>

#include "util/paths.h"
#include "util/private_files.h"

namespace {

struct FileTarget {
  QMutex mutex;
  QString path;
  qint64 maxBytes = DiagnosticLog::kMaxFileBytes;
};

FileTarget& target() {
  static FileTarget t;
  return t;
}

// Readable and writable by the user alone.
constexpr QFileDevice::Permissions kPrivate = PrivateFiles::kFile;

// Moves a full log aside so that the file never grows without bound; one older file is kept.
void rotateIfFull(const FileTarget& t, qint64 incoming) {
  const QFileInfo info(t.path);
  if (!info.exists() || info.size() == 0 || info.size() + incoming <= t.maxBytes) return;
  const QString old = t.path + QStringLiteral(".1");
  QFile::remove(old);
  QFile::rename(t.path, old);
}

// Appends one line; a log that cannot be written (full or read-only disk) is silently skipped:
// the line still went to standard output, and reporting it would need the log itself.
void appendToFile(const FileTarget& t, const QByteArray& bytes) {
  rotateIfFull(t, bytes.size());
  QFile file(t.path);
  // A new file is created private at once, not made so after others could have opened it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kPrivate)) return;
  file.write(bytes);
}

}  // namespace

namespace DiagnosticLog {

QString masked(const QString& text) {
  // key=value in a query or an assignment: senha=..., password=..., s=... (the login's query).
  static const QRegularExpression assignment(
      QStringLiteral(R"re((^|[?&;,\s])(senha\w*|password|passwd|pwd|s)=([^&;,\s]+))re"),
      QRegularExpression::CaseInsensitiveOption);
  // "senha": "..." in JSON.
  static const QRegularExpression json(
      QStringLiteral(R"re("(senha\w*|password|passwd|pwd)"\s*:\s*"(?:[^"\\]|\\.)*")re"),
      QRegularExpression::CaseInsensitiveOption);
  // scheme://user:password@host
  static const QRegularExpression userinfo(
      QStringLiteral(R"re(\b([a-z][a-z0-9+.-]*://[^/\s:@]*):[^/\s@]*@)re"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  out.replace(assignment, QStringLiteral("\\1\\2=***"));
  out.replace(json, QStringLiteral("\"\\1\":\"***\""));
  out.replace(userinfo, QStringLiteral("\\1:***@"));
  return out;
}

void line(const QString& text) {
  FileTarget& t = target();
  QMutexLocker lock(&t.mutex);
  const QString safe = masked(text);
  // The file first: a line seen on the console is already in the file.
  if (!t.path.isEmpty()) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    appendToFile(t, (stamp + u' ' + safe + u'\n').toUtf8());
  }
  const QByteArray bytes = safe.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void line(const QString& text, const QString& detail) {
  line(detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
}

void setFile(const QString& path, qint64 maxBytes) {
  FileTarget& t = target();
  QMutexLocker lock(&t.mutex);
  t.path = path;
  t.maxBytes = maxBytes;
  // A file left by an earlier run keeps, or gets back, its private mode.
  if (!path.isEmpty() && QFileInfo::exists(path)) QFile::setPermissions(path, kPrivate);
}

QString filePath() {
  FileTarget& t = target();
  QMutexLocker lock(&t.mutex);
  return t.path;
}

QString defaultFilePath() {
  return Paths::appData() + QStringLiteral("/vendrix.log");
}

}  // namespace DiagnosticLog
