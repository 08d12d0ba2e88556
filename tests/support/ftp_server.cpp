/*
 * Runs pyftpdlib's server from an embedded Python script under a fixed interpreter. Its stdout and
 * stderr both go to a log file in a private work folder. The constructor polls that log for the
 * "starting FTP server" line to learn the chosen port. Each Options field becomes a command-line
 * flag of the script. The "down" state is a file in the work folder that the script creates after
 * the chosen verb and checks on every new connection. isDown() and bringUp() therefore work on
 * that file without talking to the process, and settings() builds installation settings from an
 * environment, as an installation does.
 */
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
// This one bound covers both the wait for the process to start and the wait for its port line, 20
// s each.
constexpr int kStartMs = 20000;

// pyftpdlib's own server, with the behaviours of FtpServer::Options. The "down" state is a file,
// so that the test can end it.
constexpr auto kScript = R"PY(
import argparse, logging, os
from pyftpdlib import handlers
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

p = argparse.ArgumentParser()
p.add_argument("--root")
p.add_argument("--user")
p.add_argument("--password")
p.add_argument("--rate", type=int, default=0)
p.add_argument("--refuse-rename-over", action="store_true")
p.add_argument("--refuse-rename", action="store_true")
p.add_argument("--refuse-size", action="store_true")
p.add_argument("--down-after", default="")
p.add_argument("--down-file")
a = p.parse_args()
config_logging(level=logging.INFO)

class Handler(FTPHandler):
    def handle(self):
        if a.down_file and os.path.exists(a.down_file):
            self.push("421 Service not available.\r\n")
            self.close_when_done()
            return
        FTPHandler.handle(self)

    def _went(self, verb):
        if a.down_after == verb and not os.path.exists(a.down_file):
            open(a.down_file, "w").close()
            self.log("line down after " + verb)
            self.close_when_done()

    def ftp_RNTO(self, path):
        if a.refuse_rename or (a.refuse_rename_over and os.path.exists(path)):
            self._rnfr = None
            self.respond("550 Rename refused.")
            return
        before = self._rnfr
        FTPHandler.ftp_RNTO(self, path)
        if before and not os.path.exists(before) and os.path.exists(path):
            self._went("RNTO")

    def ftp_SIZE(self, path):
        if a.refuse_size:
            self.respond("502 Command not implemented.")
            return
        FTPHandler.ftp_SIZE(self, path)

    def ftp_DELE(self, path):
        existed = os.path.exists(path)
        FTPHandler.ftp_DELE(self, path)
        if existed and not os.path.exists(path):
            self._went("DELE")

if a.rate > 0:
    ThrottledDTPHandler.read_limit = a.rate
    ThrottledDTPHandler.write_limit = a.rate
    handlers.FileProducer.buffer_size = min(65536, max(512, a.rate // 4))
    Handler.dtp_handler = ThrottledDTPHandler

authorizer = DummyAuthorizer()
authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
server.serve_forever()
)PY";
}  // namespace

FtpServer::FtpServer(const Options& options) : options_(options) {
  // Two folders are used so the log and the down file never appear inside the folder served over
  // FTP.
  if (!root_.isValid() || !work_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  // The log goes to a file, not a pipe: nobody reads a pipe while a test waits, and a full one
  // would stall the server.
  process_.setStandardOutputFile(work_.filePath(QStringLiteral("ftp.log")));
  // Append lets stderr share the log with stdout without cutting it. The null device as input
  // means the script never blocks reading.
  process_.setStandardErrorFile(work_.filePath(QStringLiteral("ftp.log")), QIODevice::Append);
  process_.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
  // A test process that crashes does not leave the server behind.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
  // "-u" keeps Python's output unbuffered, so the port line reaches the log as soon as it is
  // printed. Options are passed even when empty. An empty --down-after never equals a verb in the
  // script, so the line never drops.
  QStringList args = {QStringLiteral("-u"),
                      QStringLiteral("-c"),
                      QString::fromUtf8(kScript),
                      QStringLiteral("--root"),
                      root_.path(),
                      QStringLiteral("--user"),
                      options_.user,
                      QStringLiteral("--password"),
                      options_.password,
                      QStringLiteral("--rate"),
                      QString::number(options_.bytesPerSecond),
                      QStringLiteral("--down-after"),
                      options_.goDownAfter,
                      QStringLiteral("--down-file"),
                      work_.filePath(QStringLiteral("down"))};
  if (options_.refuseRenameOverFile) args << QStringLiteral("--refuse-rename-over");
  if (options_.refuseRename) args << QStringLiteral("--refuse-rename");
  if (options_.refuseSize) args << QStringLiteral("--refuse-size");
  // An absolute path is used, so PATH never picks the interpreter.
  process_.start(QString::fromLatin1(kPython), args);
  if (!process_.waitForStarted(kStartMs)) {
    error_ =
        QStringLiteral("cannot start %1: %2").arg(QLatin1String(kPython), process_.errorString());
    return;
  }
  static const QRegularExpression started(QStringLiteral("starting FTP server on [^ ]*:(\\d+)"));
  QDeadlineTimer deadline(kStartMs);
  // Each pass rereads the whole log. waitForFinished(50) both paces the polling and returns true
  // once the process has ended, which cuts the wait short.
  while (!deadline.hasExpired()) {
    const QRegularExpressionMatch m = started.match(log());
    if (m.hasMatch()) {
      port_ = quint16(m.captured(1).toUInt());
      return;
    }
    // Polls the log file; also notices a server that ended (pyftpdlib missing, bad option).
    if (process_.waitForFinished(50)) break;
  }
  // The log at that moment becomes the message. A process still running is killed, so a failed
  // object never keeps a half-started server.
  error_ = QStringLiteral("pyftpdlib did not start: %1").arg(log());
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

FtpServer::~FtpServer() {
  if (process_.state() == QProcess::NotRunning) return;
  // terminate() asks the process to stop, and kill() follows only if it is still there after 5 s.
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

// A null `password` means the account's own. An empty but non-null one is passed as given, which
// lets a test send an empty password.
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

// Each call reads the file from the start. The result is empty when the file cannot be opened.
QString FtpServer::log() const {
  QFile file(work_.filePath(QStringLiteral("ftp.log")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int FtpServer::sessions() const {
  // Each "FTP session opened" line in the log counts as one session.
  return int(log().count(QStringLiteral("FTP session opened")));
}

bool FtpServer::isDown() const {
  return QFile::exists(work_.filePath(QStringLiteral("down")));
}

void FtpServer::bringUp() {
  // Once the file is gone, the script's check on the next connection lets it through again.
  // Removing a file that is absent changes nothing.
  QFile::remove(work_.filePath(QStringLiteral("down")));
}
