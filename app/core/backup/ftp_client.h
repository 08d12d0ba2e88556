#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class InstallSettings;

// The FTP account that receives the database backups, as the installation configures it.
struct FtpSettings {
  QString host;
  int port = 21;
  QString user;
  QString password;
  // Relative to the account's login folder; empty means the login folder itself.
  QString folder;

  static FtpSettings from(const InstallSettings& settings);
  bool configured() const { return !host.trimmed().isEmpty(); }
};

// How long a transfer may wait. A backup of a large database over a slow link may take minutes,
// so the total is generous; a server that stops answering is caught by the other two.
struct FtpLimits {
  int connectSeconds = 30;  // TCP connection and the server's greeting
  int stallSeconds = 30;    // no reply to a command, or no byte moved, for this long
  int totalSeconds = 30 * 60;
};

enum class FtpFailure {
  none,
  notConfigured,  // no host in the settings
  invalidName,    // a remote file or folder name that cannot be sent as one FTP path
  connection,     // host not found, connection refused, not an FTP server
  login,          // user or password refused
  remoteMissing,  // the remote file does not exist
  remoteRefused,  // the server refused a folder or the file (permissions, missing folder)
  transfer,       // the transfer or the final rename broke off
  localFile,      // the local file could not be read or written
  timeout,
  cancelled,  // the program is closing
};

struct FtpResult {
  FtpFailure failure = FtpFailure::none;
  // libcurl's fixed text for the failure and the server's last reply code: never a URL, a user
  // name or a password.
  QString detail;

  bool ok() const { return failure == FtpFailure::none; }
  // The kind of failure in Portuguese, with the detail, for the diagnostic log.
  QString describe() const;
};

// Plain FTP in passive mode through libcurl, one transfer per call. Each transfer runs on a worker
// thread of its own pool; the awaiting coroutine resumes on its own thread. The password goes to
// libcurl as an option, never inside a URL, and libcurl's own logging stays off.
class FtpClient {
 public:
  explicit FtpClient(FtpSettings settings, FtpLimits limits = {});

  // Sends `localPath` into the settings' folder as `remoteName`, creating missing folders. The
  // bytes go to "<remoteName>.part", which is renamed to `remoteName` only once complete, so a
  // broken upload never replaces the previous copy on the server.
  QCoro::Task<FtpResult> upload(const QString& localPath, const QString& remoteName) const;
  // Fetches `remoteName` from the settings' folder into `localPath` (truncated first).
  QCoro::Task<FtpResult> download(const QString& remoteName, const QString& localPath) const;

  // The same transfers, blocking the calling thread (never the GUI thread).
  FtpResult uploadNow(const QString& localPath, const QString& remoteName) const;
  FtpResult downloadNow(const QString& remoteName, const QString& localPath) const;

 private:
  FtpSettings settings_;
  FtpLimits limits_;
};
