/*
 * Builds the opener closures; the environment is read only when openerFromEnvironment is called.
 */
#include "opener.h"

#include <QDesktopServices>
#include <QFile>

namespace vendrix::host {

Opener systemOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

Opener loggingOpener(const QString& logFile) {
  return [logFile](const QUrl& url) {
    QFile file(logFile);
    // The file is reopened in append mode for every address, so lines from many calls accumulate.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return file.write(url.toEncoded() + '\n') > 0;
  };
}

Opener openerFromEnvironment() {
  const QString log = qEnvironmentVariable("VENDRIX_OPENER_LOG");
  return log.isEmpty() ? systemOpener() : loggingOpener(log);
}

}  // namespace vendrix::host
