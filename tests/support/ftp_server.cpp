#include "support/ftp_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <signal.h>
#include <sys/prctl.h>
#endif

namespace {
// Debian's interpreter: the python3 first on PATH may be another one, without pyftpdlib.
constexpr auto kPython = "/usr/bin/python3";
constexpr int kStartMs = 20000;
}  // namespace

FtpServer::FtpServer(const Options& options) : options_(options) {
  if (!root_.isValid() || !work_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  // The log goes to a file, not a pipe: nobody reads a pipe while a test waits, and a full one
  // would stall the server.
  process_.setStandardOutputFile(work_.filePath(QStringLiteral("ftp.log")));
  process_.setStandardErrorFile(work_.filePath(QStringLiteral("ftp.log")), QIODevice::Append);
  process_.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
  // A test process that crashes does not leave the server behind.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
  process_.start(QString::fromLatin1(kPython),
                 {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                  QStringLiteral("-w"), QStringLiteral("-d"), root_.path(), QStringLiteral("-u"),
                  options_.user, QStringLiteral("-P"), options_.password});
  if (!process_.waitForStarted(kStartMs)) {
    error_ =
        QStringLiteral("cannot start %1: %2").arg(QLatin1String(kPython), process_.errorString());
    return;
  }
  static const QRegularExpression started(QStringLiteral("starting FTP server on [^ ]*:(\\d+)"));
  QDeadlineTimer deadline(kStartMs);
  while (!deadline.hasExpired()) {
    const QRegularExpressionMatch m = started.match(log());
    if (m.hasMatch()) {
      port_ = quint16(m.captured(1).toUInt());
      return;
    }
    // Polls the log file; also notices a server that ended (pyftpdlib missing, bad option).
    if (process_.waitForFinished(50)) break;
  }
  error_ = QStringLiteral("pyftpdlib did not start: %1").arg(log());
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

FtpServer::~FtpServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

InstallSettings FtpServer::settings(const QString& folder, const QString& password) const {
  QProcessEnvironment env;
  env.insert(QStringLiteral("VENDRIX_FTP_HOST"), QStringLiteral("127.0.0.1"));
  env.insert(QStringLiteral("VENDRIX_FTP_PORT"), QString::number(port_));
  env.insert(QStringLiteral("VENDRIX_FTP_USER"), options_.user);
  env.insert(QStringLiteral("VENDRIX_FTP_PASSWORD"),
             password.isNull() ? options_.password : password);
  env.insert(QStringLiteral("VENDRIX_FTP_FOLDER"), folder);
  return InstallSettings::load(QString(), env);
}

QString FtpServer::log() const {
  QFile file(work_.filePath(QStringLiteral("ftp.log")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int FtpServer::sessions() const {
  return int(log().count(QStringLiteral("FTP session opened")));
}
