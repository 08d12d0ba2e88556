#include "backup/ftp_client.h"

#include <curl/curl.h>
#include <qcoro/qcorofuture.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "util/install_settings.h"
#include "util/private_files.h"

namespace {

// The transfers' own threads: a backup must not wait behind other background work, and the
// program's end aborts a running transfer instead of waiting out its time-outs.
struct Workers {
  Workers() {
    pool.setMaxThreadCount(2);
    pool.setExpiryTimeout(30000);
  }
  ~Workers() {
    closing = true;
    pool.waitForDone();
  }
  QThreadPool pool;
  std::atomic_bool closing{false};
};

Workers& workers() {
  static Workers w;
  return w;
}

void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A name sent inside an FTP command: no separator that would leave the folder, no control
// character that would end the command early.
bool safeSegment(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

// ftp://host:port, or empty when the host cannot be an address. No user information: the
// credentials travel as options.
QByteArray serverUrl(const FtpSettings& s) {
  QUrl base;
  base.setScheme(QStringLiteral("ftp"));
  base.setHost(s.host.trimmed(), QUrl::StrictMode);
  base.setPort(s.port);
  if (!base.isValid() || base.host().isEmpty()) return {};
  return base.toEncoded();
}

// ftp://host:port/<folder segments>/<name>, each segment percent-encoded (libcurl decodes them
// again, one CWD per segment).
std::optional<QByteArray> buildUrl(const FtpSettings& s, const QString& name) {
  QByteArray url = serverUrl(s);
  if (url.isEmpty() || !safeSegment(name)) return std::nullopt;
  for (const QString& segment : s.folder.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == u".") continue;
    if (!safeSegment(segment) && segment != u"..") return std::nullopt;
    url += '/' + QUrl::toPercentEncoding(segment);
  }
  url += '/' + QUrl::toPercentEncoding(name);
  return url;
}

FtpFailure failureOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return FtpFailure::none;
    case CURLE_URL_MALFORMAT:
      return FtpFailure::invalidName;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_GOT_NOTHING:
      return FtpFailure::connection;
    case CURLE_LOGIN_DENIED:
      return FtpFailure::login;
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return FtpFailure::remoteMissing;
    case CURLE_REMOTE_ACCESS_DENIED:
      return FtpFailure::remoteRefused;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return FtpFailure::timeout;
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
      return FtpFailure::localFile;
    case CURLE_ABORTED_BY_CALLBACK:
      return FtpFailure::cancelled;
    case CURLE_FILESIZE_EXCEEDED:
      return FtpFailure::tooLarge;
    default:
      return FtpFailure::transfer;
  }
}

struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

size_t readChunk(char* buffer, size_t size, size_t count, void* data) {
  auto* file = static_cast<QFile*>(data);
  const qint64 n = file->read(buffer, qint64(size * count));
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// What the commands and the existence check answer besides their codes (libcurl would print
// the size it learnt to standard output).
size_t discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// Where a download's bytes go, and how many may come.
struct Sink {
  QSaveFile* file = nullptr;
  qint64 written = 0;
  qint64 maxBytes = 0;  // 0: no limit
  bool tooLarge = false;
};

size_t writeChunk(char* buffer, size_t size, size_t count, void* data) {
  auto* sink = static_cast<Sink*>(data);
  const qint64 wanted = qint64(size * count);
  // A server that does not tell the size is stopped at the limit, not at the end of the disk.
  if (sink->maxBytes > 0 && sink->written + wanted > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // libcurl stops
  }
  if (sink->file->write(buffer, wanted) != wanted) return 0;
  sink->written += wanted;
  return size_t(wanted);
}

enum class Direction { up, down };

// What libcurl's progress function looks at: whether to stop, and where progress goes.
struct Watch {
  const FtpObserver* observer = nullptr;
  Direction direction = Direction::up;
  qint64 knownTotal = 0;  // the upload's file size: libcurl may not pass it on
  bool cancellable = true;
  QElapsedTimer sinceReport;
  qint64 reportedDone = -1;
  qint64 reportedTotal = -1;

  void report(qint64 done, qint64 total, bool force) {
    if (!observer || !observer->progress) return;
    // Nothing known yet (the connection and the login), or nothing new.
    if ((done <= 0 && total <= 0) || (done == reportedDone && total == reportedTotal)) return;
    if (!force && sinceReport.isValid() && sinceReport.elapsed() < 100) return;
    sinceReport.start();
    reportedDone = done;
    reportedTotal = total;
    observer->progress(done, total);
  }
};

// Called by libcurl about once a second while nothing moves, and after every chunk.
int progress(void* data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
             curl_off_t ulnow) {
  if (workers().closing) return 1;
  auto* watch = static_cast<Watch*>(data);
  if (!watch || !watch->observer) return 0;
  if (watch->cancellable && watch->observer->stop) return 1;
  const bool up = watch->direction == Direction::up;
  const qint64 done = up ? qint64(ulnow) : qint64(dlnow);
  qint64 total = up ? qint64(ultotal) : qint64(dltotal);
  if (total <= 0) total = watch->knownTotal;
  watch->report(done, total, total > 0 && done >= total);
  return 0;
}

// The remote file's path from the login folder, as FTP commands name it ("a/b/name"); empty
// when a segment could not travel inside a command.
QByteArray commandPath(const FtpSettings& s, const QString& name) {
  if (!safeSegment(name)) return {};
  QStringList parts;
  for (const QString& segment : s.folder.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == u".") continue;
    if (!safeSegment(segment) && segment != u"..") return {};
    parts.append(segment);
  }
  parts.append(name);
  return parts.join(u'/').toUtf8();
}

// The parts of a libcurl handle every step of a transfer shares: the account, passive mode, the
// time limits, the progress check. Each step takes a connection of its own: commands sent
// before a transfer run in the login folder only on a fresh connection.
struct Session {
  Session(const FtpSettings& s, const FtpLimits& limits)
      : user(s.user.toUtf8()), password(s.password.toUtf8()) {
    initCurl();
    easy.reset(curl_easy_init());
    if (!easy) return;
    CURL* h = easy.get();
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, long(CURLPROTO_FTP));
#endif
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker thread: no SIGALRM for time-outs
    // Passive mode (no CURLOPT_FTPPORT): EPSV first, PASV when the server lacks it, and the data
    // connection always to the control connection's address.
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits.stallSeconds));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(limits.totalSeconds));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &discard);
  }

  FtpResult result(CURLcode code) const {
    if (code == CURLE_OK) return {};
    long reply = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &reply);
    QString detail = QString::fromUtf8(curl_easy_strerror(code));
    if (reply > 0) detail += QStringLiteral(", resposta %1").arg(reply);
    return {failureOf(code), detail, {}};
  }

  // Sends `commands` right after the login, in the login folder, and moves no file. A command
  // written with a leading "*" may fail without stopping the others.
  FtpResult commands(const QByteArray& rootUrl, const QList<QByteArray>& commands) {
    curl_slist* list = nullptr;
    for (const QByteArray& command : commands) {
      curl_slist* grown = curl_slist_append(list, command.constData());
      if (!grown) {
        curl_slist_free_all(list);
        return {FtpFailure::transfer, QStringLiteral("sem memória"), {}};
      }
      list = grown;
    }
    std::unique_ptr<curl_slist, CurlDeleter> owned(list);
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, rootUrl.constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_QUOTE, list);
    const CURLcode code = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
    return result(code);
  }

  // Whether the file at `url` exists: none when it does, remoteMissing when it does not, any
  // other failure when the server could not be asked.
  FtpResult exists(const QByteArray& url) {
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    return result(curl_easy_perform(h));
  }

  QByteArray user;
  QByteArray password;
  std::unique_ptr<CURL, CurlDeleter> easy;
  Watch watch;
};

FtpResult runUpload(const FtpSettings& s, const FtpLimits& limits, const QString& localPath,
                    const QString& remoteName, const FtpObserver* observer) {
  if (!s.configured()) return {FtpFailure::notConfigured, {}, {}};
  const QString partName = remoteName + QStringLiteral(".part");
  const QString asideName = FtpClient::asideName(remoteName);
  const std::optional<QByteArray> partUrl = buildUrl(s, partName);
  const std::optional<QByteArray> finalUrl = buildUrl(s, remoteName);
  const QByteArray finalPath = commandPath(s, remoteName);
  if (!safeSegment(remoteName) || !partUrl || !finalUrl || finalPath.isEmpty())
    return {FtpFailure::invalidName, {}, {}};
  const QByteArray partPath = commandPath(s, partName);
  const QByteArray asidePath = commandPath(s, asideName);
  // The commands are sent in the login folder: the server's address without a path.
  const QByteArray rootAddress = serverUrl(s) + '/';

  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) return {FtpFailure::localFile, file.errorString(), {}};

  Session session(s, limits);
  if (!session.easy) return {FtpFailure::transfer, QStringLiteral("libcurl não iniciou"), {}};
  CURL* h = session.easy.get();
  session.watch = {observer, Direction::up, file.size(), true, {}, -1, -1};
  curl_easy_setopt(h, CURLOPT_URL, partUrl->constData());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &readChunk);
  curl_easy_setopt(h, CURLOPT_READDATA, &file);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
  curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
  const FtpResult sent = session.result(curl_easy_perform(h));
  if (!sent.ok()) return sent;
  session.watch.report(file.size(), file.size(), true);
  curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));

  // The bytes are all there: from here on the server's copies are being moved, and a half-done
  // sequence is worse than a slow one, so only the program's end stops it.
  session.watch.cancellable = false;
  const QByteArray rnfrPart = "RNFR " + partPath;
  const QByteArray rntoFinal = "RNTO " + finalPath;
  // Most servers rename over an existing file, which replaces the copy in one step.
  if (session.commands(rootAddress, {rnfrPart, rntoFinal}).ok()) return {};

  // This one refuses (as some do when the name is taken). Only a copy that is known to be
  // there is moved aside, and an older copy aside is dropped only then.
  const FtpResult there = session.exists(*finalUrl);
  if (there.failure == FtpFailure::remoteMissing) {
    return {
        FtpFailure::transfer, QStringLiteral("o servidor recusou renomear a cópia enviada"), {}};
  }
  if (!there.ok()) return there;
  const FtpResult aside = session.commands(
      rootAddress, {"*DELE " + asidePath, "RNFR " + finalPath, "RNTO " + asidePath});
  if (!aside.ok()) return aside;
  const FtpResult placed = session.commands(rootAddress, {rnfrPart, rntoFinal});
  if (!placed.ok()) {
    // The previous copy goes back to its name; if even that fails it stays aside, where a
    // restore still finds it.
    session.commands(rootAddress, {"RNFR " + asidePath, rntoFinal});
    return placed;
  }
  // The new copy is in place; an old one left aside only takes room.
  session.commands(rootAddress, {"DELE " + asidePath});
  return {};
}

FtpResult runDownload(const FtpSettings& s, const FtpLimits& limits, const QString& remoteName,
                      const QString& localPath, const FtpObserver* observer, qint64 maxBytes) {
  if (!s.configured()) return {FtpFailure::notConfigured, {}, {}};
  if (!safeSegment(remoteName)) return {FtpFailure::invalidName, {}, {}};
  const std::optional<QByteArray> url = buildUrl(s, remoteName);
  if (!url) return {FtpFailure::invalidName, {}, {}};

  // Written whole or not at all: unbuffered (every write's failure is seen), private from the
  // first byte, flushed to the disk and renamed over the old file only when complete.
  QSaveFile file(localPath);
  QString error;
  if (!PrivateFiles::openReplacement(file, &error)) return {FtpFailure::localFile, error, {}};

  Session session(s, limits);
  if (!session.easy) return {FtpFailure::transfer, QStringLiteral("libcurl não iniciou"), {}};
  CURL* h = session.easy.get();
  session.watch = {observer, Direction::down, 0, true, {}, -1, -1};
  curl_easy_setopt(h, CURLOPT_URL, url->constData());
  Sink sink{&file, 0, maxBytes, false};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeChunk);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
  // The size the server tells (SIZE) is checked before any byte moves.
  if (maxBytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
  const CURLcode code = curl_easy_perform(h);
  FtpResult r = session.result(code);
  if (sink.tooLarge)
    r = {FtpFailure::tooLarge, QStringLiteral("mais de %1 bytes").arg(maxBytes), {}};
  if (!r.ok()) return r;  // the temporary file goes with `file`
  curl_off_t when = -1;
  if (curl_easy_getinfo(h, CURLINFO_FILETIME_T, &when) == CURLE_OK && when >= 0)
    r.remoteTime = QDateTime::fromSecsSinceEpoch(qint64(when), Qt::UTC);
  const qint64 size = file.size();
  if (!PrivateFiles::commitReplacement(file, &error)) return {FtpFailure::localFile, error, {}};
  session.watch.report(size, size, true);
  return r;
}

}  // namespace

FtpSettings FtpSettings::from(const InstallSettings& settings) {
  return {settings.ftpHost(), settings.ftpPort(), settings.ftpUser(), settings.ftpPassword(),
          settings.ftpFolder()};
}

QString FtpResult::describe() const {
  QString kind;
  switch (failure) {
    case FtpFailure::none:
      kind = QStringLiteral("sem falha");
      break;
    case FtpFailure::notConfigured:
      kind = QStringLiteral("servidor FTP não configurado");
      break;
    case FtpFailure::invalidName:
      kind = QStringLiteral("nome de arquivo ou pasta inválido para FTP");
      break;
    case FtpFailure::connection:
      kind = QStringLiteral("sem conexão com o servidor FTP");
      break;
    case FtpFailure::login:
      kind = QStringLiteral("login FTP recusado");
      break;
    case FtpFailure::remoteMissing:
      kind = QStringLiteral("arquivo não encontrado no servidor FTP");
      break;
    case FtpFailure::remoteRefused:
      kind = QStringLiteral("pasta ou arquivo recusado pelo servidor FTP");
      break;
    case FtpFailure::transfer:
      kind = QStringLiteral("transferência FTP interrompida");
      break;
    case FtpFailure::localFile:
      kind = QStringLiteral("falha no arquivo local");
      break;
    case FtpFailure::timeout:
      kind = QStringLiteral("tempo esgotado na conexão FTP");
      break;
    case FtpFailure::cancelled:
      kind = QStringLiteral("transferência cancelada");
      break;
    case FtpFailure::tooLarge:
      kind = QStringLiteral("arquivo do servidor FTP maior que o limite");
      break;
  }
  return detail.isEmpty() ? kind : kind + QStringLiteral(" (") + detail + u')';
}

FtpClient::FtpClient(FtpSettings settings, FtpLimits limits)
    : settings_(std::move(settings)), limits_(limits) {}

QString FtpClient::asideName(const QString& remoteName) {
  return remoteName + QStringLiteral(".anterior");
}

FtpResult FtpClient::uploadNow(const QString& localPath, const QString& remoteName,
                               const std::shared_ptr<FtpObserver>& observer) const {
  return runUpload(settings_, limits_, localPath, remoteName, observer.get());
}

FtpResult FtpClient::downloadNow(const QString& remoteName, const QString& localPath,
                                 const std::shared_ptr<FtpObserver>& observer,
                                 qint64 maxBytes) const {
  return runDownload(settings_, limits_, remoteName, localPath, observer.get(), maxBytes);
}

QCoro::Task<FtpResult> FtpClient::upload(const QString& localPath, const QString& remoteName,
                                         std::shared_ptr<FtpObserver> observer) const {
  // Built before the co_await: g++ 12 mishandles a capturing lambda written inside one. The
  // worker holds the observer as long as it runs, even if the caller is gone.
  auto future = QtConcurrent::run(
      &workers().pool, [settings = settings_, limits = limits_, localPath, remoteName, observer] {
        return runUpload(settings, limits, localPath, remoteName, observer.get());
      });
  co_return co_await future;
}

QCoro::Task<FtpResult> FtpClient::download(const QString& remoteName, const QString& localPath,
                                           std::shared_ptr<FtpObserver> observer,
                                           qint64 maxBytes) const {
  auto future = QtConcurrent::run(&workers().pool, [settings = settings_, limits = limits_,
                                                    localPath, remoteName, observer, maxBytes] {
    return runDownload(settings, limits, remoteName, localPath, observer.get(), maxBytes);
  });
  co_return co_await future;
}
