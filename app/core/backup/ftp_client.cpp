#include "backup/ftp_client.h"

#include <curl/curl.h>
#include <qcoro/qcorofuture.h>

#include <QByteArray>
#include <QFile>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "util/install_settings.h"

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

// ftp://host:port/<folder segments>/<name>, each segment percent-encoded (libcurl decodes them
// again, one CWD per segment). No user information: the credentials travel as options.
std::optional<QByteArray> buildUrl(const FtpSettings& s, const QString& name) {
  QUrl base;
  base.setScheme(QStringLiteral("ftp"));
  base.setHost(s.host.trimmed(), QUrl::StrictMode);
  base.setPort(s.port);
  if (!base.isValid() || base.host().isEmpty() || !safeSegment(name)) return std::nullopt;
  QByteArray url = base.toEncoded();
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

size_t writeChunk(char* buffer, size_t size, size_t count, void* data) {
  auto* file = static_cast<QFile*>(data);
  const qint64 wanted = qint64(size * count);
  return file->write(buffer, wanted) == wanted ? size_t(wanted) : 0;  // 0: libcurl stops
}

int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return workers().closing ? 1 : 0;
}

enum class Direction { up, down };

FtpResult transfer(const FtpSettings& s, const FtpLimits& limits, Direction direction,
                   const QString& localPath, const QString& remoteName) {
  if (!s.configured()) return {FtpFailure::notConfigured, {}};
  if (!safeSegment(remoteName)) return {FtpFailure::invalidName, {}};
  const QString partName = remoteName + QStringLiteral(".part");
  const std::optional<QByteArray> url =
      buildUrl(s, direction == Direction::up ? partName : remoteName);
  if (!url) return {FtpFailure::invalidName, {}};

  QFile file(localPath);
  const bool opened = direction == Direction::up
                          ? file.open(QIODevice::ReadOnly)
                          : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (!opened) return {FtpFailure::localFile, file.errorString()};

  initCurl();
  std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
  if (!easy) return {FtpFailure::transfer, QStringLiteral("libcurl não iniciou")};
  CURL* h = easy.get();
  const QByteArray user = s.user.toUtf8();
  const QByteArray password = s.password.toUtf8();
  curl_easy_setopt(h, CURLOPT_URL, url->constData());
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
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits.stallSeconds));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, long(limits.totalSeconds));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);

  std::unique_ptr<curl_slist, CurlDeleter> after;
  if (direction == Direction::up) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(h, CURLOPT_READDATA, &file);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // Complete copy in place: drop the old one (some servers refuse to rename over a file; "*"
    // lets the sequence go on when there is none), then rename. These run in the upload's folder.
    const QByteArray name = remoteName.toUtf8();
    curl_slist* list = nullptr;
    for (const QByteArray& command :
         {QByteArray("*DELE ") + name, "RNFR " + partName.toUtf8(), "RNTO " + name}) {
      curl_slist* grown = curl_slist_append(list, command.constData());
      if (!grown) {
        curl_slist_free_all(list);
        return {FtpFailure::transfer, QStringLiteral("sem memória")};
      }
      list = grown;
    }
    after.reset(list);
    curl_easy_setopt(h, CURLOPT_POSTQUOTE, list);
  } else {
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &file);
  }

  const CURLcode code = curl_easy_perform(h);
  long reply = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
  if (direction == Direction::down && code == CURLE_OK && !file.flush()) {
    return {FtpFailure::localFile, file.errorString()};
  }
  if (code == CURLE_OK) return {};
  QString detail = QString::fromUtf8(curl_easy_strerror(code));
  if (reply > 0) detail += QStringLiteral(", resposta %1").arg(reply);
  return {failureOf(code), detail};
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
  }
  return detail.isEmpty() ? kind : kind + QStringLiteral(" (") + detail + u')';
}

FtpClient::FtpClient(FtpSettings settings, FtpLimits limits)
    : settings_(std::move(settings)), limits_(limits) {}

FtpResult FtpClient::uploadNow(const QString& localPath, const QString& remoteName) const {
  return transfer(settings_, limits_, Direction::up, localPath, remoteName);
}

FtpResult FtpClient::downloadNow(const QString& remoteName, const QString& localPath) const {
  return transfer(settings_, limits_, Direction::down, localPath, remoteName);
}

QCoro::Task<FtpResult> FtpClient::upload(const QString& localPath,
                                         const QString& remoteName) const {
  // Built before the co_await: g++ 12 mishandles a capturing lambda written inside one.
  auto future = QtConcurrent::run(
      &workers().pool, [settings = settings_, limits = limits_, localPath, remoteName] {
        return transfer(settings, limits, Direction::up, localPath, remoteName);
      });
  co_return co_await future;
}

QCoro::Task<FtpResult> FtpClient::download(const QString& remoteName,
                                           const QString& localPath) const {
  auto future = QtConcurrent::run(
      &workers().pool, [settings = settings_, limits = limits_, localPath, remoteName] {
        return transfer(settings, limits, Direction::down, localPath, remoteName);
      });
  co_return co_await future;
}
