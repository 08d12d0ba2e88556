#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "util/install_settings.h"

// A real FTP server (pyftpdlib, Debian's python3) on a free loopback port, serving a temporary
// folder with one account that may write. Started by the constructor, which gives up after a
// deadline (see started() / startError()) instead of hanging; stopped when the object goes, and
// killed by the kernel if the test process dies first. pyftpdlib answers a wrong password after
// about 3 s.
class FtpServer {
 public:
  // Besides the account, the ways of real servers (and real lines) that the backup must survive.
  struct Options {
    QString user = QStringLiteral("vendrix");
    QString password = QStringLiteral("Bk#pa55-teste");
    // Every data connection moves at most this many bytes a second (0: as fast as it can).
    int bytesPerSecond = 0;
    // RNTO onto a name that exists is refused (550), as some servers do.
    bool refuseRenameOverFile = false;
    // Every RNTO is refused.
    bool refuseRename = false;
    // SIZE is not implemented (502), as on servers that do not tell a file's size before sending
    // it.
    bool refuseSize = false;
    // After the first successful command with this verb ("DELE", "RNTO") the line drops: that
    // connection closes and every new one is turned away (421) until bringUp().
    QString goDownAfter;
  };

  FtpServer() : FtpServer(Options{}) {}
  explicit FtpServer(const Options& options);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  bool started() const { return port_ != 0; }
  QString startError() const { return error_; }
  quint16 port() const { return port_; }
  QString user() const { return options_.user; }
  QString password() const { return options_.password; }

  // The served folder (the account's login folder) and a path inside it.
  QString root() const { return root_.path(); }
  QString filePath(const QString& relative) const { return root_.filePath(relative); }

  // Installation settings pointing at this server, built the way an installation gets them
  // (the password from the environment); `password` replaces the account's one when given.
  InstallSettings settings(const QString& folder = QStringLiteral("backups"),
                           const QString& password = QString()) const;

  // The server's log so far, and how many control connections it has accepted.
  QString log() const;
  int sessions() const;

  // Whether the line is down (Options::goDownAfter), and bringing it back.
  bool isDown() const;
  void bringUp();

 private:
  Options options_;
  QTemporaryDir root_;
  QTemporaryDir work_;
  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};
