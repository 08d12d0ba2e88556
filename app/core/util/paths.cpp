#include "util/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "util/private_files.h"

namespace {

QString& documentsOverride() {
  static QString value;
  return value;
}

QString& appDataOverride() {
  static QString value;
  return value;
}

QString& downloadsOverride() {
  static QString value;
  return value;
}

// Answers `path` cleaned, after creating the folder (private, as every folder the program makes)
// when it is missing; a folder that cannot be created is still answered, so that the caller's
// own write reports the failure.
QString ensured(const QString& path) {
  const QString clean = QDir::cleanPath(path);
  PrivateFiles::makeFolder(clean);
  return clean;
}

}  // namespace

namespace Paths {

QString documents() {
  if (!documentsOverride().isEmpty()) return ensured(documentsOverride());
  const QString env = qEnvironmentVariable("VENDRIX_DOCUMENTS");
  if (!env.isEmpty()) return ensured(env);
  return ensured(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString appData() {
  if (!appDataOverride().isEmpty()) return ensured(appDataOverride());
  const QString env = qEnvironmentVariable("VENDRIX_DATA_DIR");
  if (!env.isEmpty()) return ensured(env);
  // The folder is named after the application whatever the host set as its name.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return ensured(base + QStringLiteral("/vendrix"));
}

QString downloads() {
  if (!downloadsOverride().isEmpty()) return ensured(downloadsOverride());
  const QString env = qEnvironmentVariable("VENDRIX_DOWNLOADS");
  if (!env.isEmpty()) return ensured(env);
  const QString platform = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // No such folder on this platform: say so rather than write somewhere the user won't look.
  return platform.isEmpty() ? QString() : ensured(platform);
}

void setDocumentsOverride(const QString& path) {
  documentsOverride() = path;
}
void setAppDataOverride(const QString& path) {
  appDataOverride() = path;
}
void setDownloadsOverride(const QString& path) {
  downloadsOverride() = path;
}

}  // namespace Paths
