#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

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
  cancelled,  // the caller stopped it, or the program is closing
  tooLarge,   // the remote file is larger than the caller's limit (found before or during it)
};

struct FtpResult {
  FtpFailure failure = FtpFailure::none;
  // libcurl's fixed text for the failure and the server's last reply code: never a URL, a user
  // name or a password.
  QString detail;
  // A download's modification time on the server (UTC), when the server told it.
  QDateTime remoteTime;

  bool ok() const { return failure == FtpFailure::none; }
  // The kind of failure in Portuguese, with the detail, for the diagnostic log.
  QString describe() const;
};

// What a caller sees of a transfer under way, and how it stops one. Shared with the worker
// thread that runs the transfer.
struct FtpObserver {
  // Bytes moved so far and the file's size (0 while the server has not told it). Called on the
  // worker thread, at most about ten times a second, and once more when the data is complete.
  std::function<void(qint64 done, qint64 total)> progress;
  // Set from any thread: the transfer stops at its next check (about once a second even while
  // no byte moves) and answers `cancelled`. A stopped upload leaves the server's copy as it was;
  // a stopped download leaves the local file as it was.
  std::atomic_bool stop{false};
};

// Plain FTP in passive mode through libcurl, one transfer per call. Each transfer runs on a worker
// thread of its own pool; the awaiting coroutine resumes on its own thread. The password goes to
// libcurl as an option, never inside a URL, and libcurl's own logging stays off.
class FtpClient {
 public:
  explicit FtpClient(FtpSettings settings, FtpLimits limits = {});

  // Sends `localPath` into the settings' folder as `remoteName`, creating missing folders. The
  // bytes go to "<remoteName>.part", which takes the final name only once complete; the copy
  // already there is never deleted before the new one has its name: the part is renamed over it
  // where the server allows, and otherwise the old copy is first renamed aside to
  // "<remoteName>.anterior" (put back if the new one cannot take its place) and deleted last.
  // A broken upload therefore leaves the previous copy under one of those two names.
  QCoro::Task<FtpResult> upload(const QString& localPath, const QString& remoteName,
                                std::shared_ptr<FtpObserver> observer = {}) const;
  // Fetches `remoteName` from the settings' folder into `localPath`. The bytes go to a private
  // temporary file beside it that replaces `localPath` only when the transfer is complete and
  // on the disk; on any failure `localPath` stays as it was. With `maxBytes` above 0 a larger
  // file is refused (`tooLarge`): before the transfer when the server tells the size, else as
  // soon as more bytes than that have arrived.
  QCoro::Task<FtpResult> download(const QString& remoteName, const QString& localPath,
                                  std::shared_ptr<FtpObserver> observer = {},
                                  qint64 maxBytes = 0) const;

  // The same transfers, blocking the calling thread (never the GUI thread).
  FtpResult uploadNow(const QString& localPath, const QString& remoteName,
                      const std::shared_ptr<FtpObserver>& observer = {}) const;
  FtpResult downloadNow(const QString& remoteName, const QString& localPath,
                        const std::shared_ptr<FtpObserver>& observer = {},
                        qint64 maxBytes = 0) const;

  // The name the previous copy is kept under while a new one takes its place.
  static QString asideName(const QString& remoteName);

 private:
  FtpSettings settings_;
  FtpLimits limits_;
};
