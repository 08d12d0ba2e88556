#include "rest_cliente/api_client.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <QFileDevice>
#include <QFuture>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <memory>

#include "rest_cliente/body_pump.h"
#include "rest_cliente/no_cookie_jar.h"

namespace {

bool incomplete(QNetworkReply* reply, qint64 received) {
  const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return false;  // the length is compressed
  bool ok = false;
  const qint64 declared = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
  return ok && declared != received;
}

}  // namespace

// The thread that receives the large answers, with its own event loop and network manager: the
// answer's slices are read and written to their file there, and the window's thread only hears
// when the request has ended.
class ApiClient::DownloadThread {
 public:
  DownloadThread() {
    thread_.setObjectName(QStringLiteral("vendrix-download"));
    thread_.start();
    context_ = new QObject;
    context_->moveToThread(&thread_);
    QObject* context = context_;
    QNetworkAccessManager** manager = &manager_;
    // The manager is made on its own thread: its sockets and timers belong there.
    QMetaObject::invokeMethod(
        context_,
        [context, manager] {
          *manager = new QNetworkAccessManager(context);
          prepareManager(**manager);
        },
        Qt::BlockingQueuedConnection);
  }
  ~DownloadThread() {
    // Requests still running end now, as failures their awaiters see (abort finishes a reply at
    // once); then the thread's objects are deleted on their own thread.
    QObject* context = context_;
    QMetaObject::invokeMethod(
        context_,
        [context] {
          const QList<QNetworkReply*> replies = context->findChildren<QNetworkReply*>();
          for (QNetworkReply* reply : replies) reply->abort();
          delete context;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  DownloadThread(const DownloadThread&) = delete;
  DownloadThread& operator=(const DownloadThread&) = delete;

  QFuture<ApiResponse> start(QNetworkRequest request, QByteArray verb, int connectMs, int receiveMs,
                             ApiLimits limits, std::shared_ptr<QIODevice> sink) {
    auto promise = std::make_shared<QPromise<ApiResponse>>();
    QFuture<ApiResponse> future = promise->future();
    promise->start();
    QNetworkAccessManager* manager = manager_;
    QMetaObject::invokeMethod(
        context_,
        [manager, promise, request, verb, connectMs, receiveMs, limits, sink] {
          run(manager, promise, request, verb, connectMs, receiveMs, limits, sink);
        },
        Qt::QueuedConnection);
    return future;
  }

 private:
  // Runs on the download thread, started there without an awaiter: the outcome goes to the
  // promise (send() reports every failure in its response and throws nothing).
  static QCoro::Task<void> run(QNetworkAccessManager* manager,
                               std::shared_ptr<QPromise<ApiResponse>> promise,
                               QNetworkRequest request, QByteArray verb, int connectMs,
                               int receiveMs, ApiLimits limits, std::shared_ptr<QIODevice> sink) {
    const QByteArray noBody;
    ApiResponse response =
        co_await send(manager, request, verb, noBody, connectMs, receiveMs, limits, sink.get());
    promise->addResult(std::move(response));
    promise->finish();
  }

  QThread thread_;
  QObject* context_ = nullptr;                // lives on thread_
  QNetworkAccessManager* manager_ = nullptr;  // child of context_
};

ApiClient::ApiClient(const QString& baseUrl, QObject* parent)
    : QObject(parent), baseUrl_(baseUrl), manager_(this) {
  if (!baseUrl_.isEmpty() && !baseUrl_.endsWith(u'/')) baseUrl_ += u'/';
  prepareManager(manager_);
}

ApiClient::~ApiClient() = default;

ApiClient::DownloadThread& ApiClient::downloads() {
  if (!downloads_) downloads_ = std::make_unique<DownloadThread>();
  return *downloads_;
}

void ApiClient::prepareManager(QNetworkAccessManager& manager) {
  // No state survives a request: no cookies kept, and no credentials (the server is told who
  // asks by the query alone; nothing answers its requests for a login).
  manager.setCookieJar(new NoCookieJar(&manager));
}

void ApiClient::setTimeouts(int connectMs, int receiveMs) {
  connectMs_ = qMax(0, connectMs);
  receiveMs_ = qMax(0, receiveMs);
}

QString ApiClient::encodeQuery(const QueryItems& query) {
  QString out;
  for (const auto& [key, value] : query) {
    if (!out.isEmpty()) out += u'&';
    out += QString::fromLatin1(QUrl::toPercentEncoding(key));
    out += u'=';
    out += QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return out;
}

QUrl ApiClient::buildUrl(const QString& base, const QString& path, const QueryItems& query) {
  QString address = base;
  if (!path.isEmpty()) {
    if (address.endsWith(u'/') && path.startsWith(u'/'))
      address += path.mid(1);
    else
      address += path;
  }
  QUrl url(address);
  // StrictMode keeps the encoded query exactly as built: "%2B" stays "%2B" instead of turning
  // into a "+" that the server would read as a space.
  if (!query.isEmpty()) url.setQuery(encodeQuery(query), QUrl::StrictMode);
  return url;
}

QUrl ApiClient::url(const QString& path, const QueryItems& query) const {
  return buildUrl(baseUrl_, path, query);
}

void ApiClient::setLimits(AnswerSize size, ApiLimits limits) {
  (size == AnswerSize::large ? large_ : small_) = limits;
}

ApiLimits ApiClient::limits(AnswerSize size) const {
  return size == AnswerSize::large ? large_ : small_;
}

QCoro::Task<ApiResponse> ApiClient::get(const QString& path, const QueryItems& query,
                                        AnswerSize size) {
  QNetworkRequest request(url(path, query));
  const QByteArray semCorpo;
  co_return co_await send(&manager_, request, "GET", semCorpo, connectMs_, receiveMs_,
                          limits(size));
}

QCoro::Task<ApiResponse> ApiClient::post(const QString& path, const QueryItems& query,
                                         const QByteArray& body, const QByteArray& contentType,
                                         AnswerSize size) {
  QNetworkRequest request(url(path, query));
  if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
  co_return co_await send(&manager_, request, "POST", body, connectMs_, receiveMs_, limits(size));
}

QCoro::Task<ApiResponse> ApiClient::post(const QString& path, const QueryItems& query,
                                         const QByteArray& body, const QByteArray& contentType,
                                         ApiLimits limits) {
  QNetworkRequest request(url(path, query));
  if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
  co_return co_await send(&manager_, request, "POST", body, connectMs_, receiveMs_, limits);
}

QCoro::Task<ApiResponse> ApiClient::postJson(const QString& path, const QJsonObject& body) {
  const QueryItems semConsulta;
  co_return co_await post(path, semConsulta, QJsonDocument(body).toJson(QJsonDocument::Compact),
                          "application/json");
}

QCoro::Task<ApiResponse> ApiClient::postToFile(const QString& path, const QueryItems& query,
                                               std::shared_ptr<QIODevice> sink, AnswerSize size) {
  QNetworkRequest request(url(path, query));
  QFuture<ApiResponse> future =
      downloads().start(request, "POST", connectMs_, receiveMs_, limits(size), std::move(sink));
  co_return co_await future;
}

QCoro::Task<ApiResponse> ApiClient::getOneOff(const QString& path, const QueryItems& query,
                                              int timeoutMs) const {
  co_return co_await getUrlOneOff(url(path, query), timeoutMs, small_);
}

QCoro::Task<ApiResponse> ApiClient::getUrlOneOff(QUrl url, int timeoutMs, ApiLimits limits,
                                                 QPointer<CancelToken> cancelar) {
  // A manager of its own for this request. It must outlive the coroutine's resumption, which
  // happens inside the reply's finished signal, so it is released with deleteLater.
  auto* manager = new QNetworkAccessManager();
  prepareManager(*manager);
  if (cancelar) {
    // The request is the manager's only reply: cancelling ends it where it stands.
    QObject::connect(cancelar, &CancelToken::cancelled, manager, [manager] {
      for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) reply->abort();
    });
  }
  QNetworkRequest request(url);
  const QByteArray semCorpo;
  ApiResponse response =
      co_await send(manager, request, "GET", semCorpo, timeoutMs, timeoutMs, limits);
  manager->deleteLater();
  co_return response;
}

QCoro::Task<ApiResponse> ApiClient::send(QNetworkAccessManager* manager, QNetworkRequest request,
                                         QByteArray verb, QByteArray body, int connectMs,
                                         int receiveMs, ApiLimits limits, QIODevice* sink) {
  // Credentials written into an address would be offered to any server that asks for them.
  QUrl address = request.url();
  address.setUserInfo({});
  request.setUrl(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // Qt's transfer time-out measures silence; it ends the reply as "cancelled".
  request.setTransferTimeout(receiveMs);
  QNetworkReply* reply =
      verb == "GET" ? manager->get(request) : manager->sendCustomRequest(request, verb, body);
  // Qt's network thread holds no more than this for us: an answer faster than we take it waits
  // on the line instead of growing in memory.
  reply->setReadBufferSize(kReadBufferBytes);

  // Why this client ended the request itself, when it did.
  enum class Stop { none, connect, deadline, tooLarge, sinkFailed };
  auto stop = std::make_shared<Stop>(Stop::none);

  // Until the request has gone out, the connect time-out applies.
  if (connectMs > 0) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, stop] {
      *stop = Stop::connect;
      reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
    timer->start(connectMs);
  }
  // The whole request, however steadily the answer trickles in.
  if (limits.deadlineMs > 0) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, stop] {
      if (*stop == Stop::none) *stop = Stop::deadline;
      reply->abort();
    });
    timer->start(limits.deadlineMs);
  }

  // The body is taken as it arrives, a slice per turn of the event loop: a payload of tens of
  // megabytes copied in one go would hold the thread for a long moment. Past the size limit (or
  // when the sink refuses a write) it stops taking, and the request is ended at the next turn
  // (not inside the reply's own signal).
  auto* pump = new BodyPump(reply, limits.maxBodyBytes, sink);
  QObject::connect(reply, &QIODevice::readyRead, pump, &BodyPump::pump);
  QObject::connect(
      pump, &BodyPump::stopped, reply,
      [reply, stop, pump] {
        if (*stop == Stop::none) *stop = pump->overflowed() ? Stop::tooLarge : Stop::sinkFailed;
        reply->abort();
      },
      Qt::QueuedConnection);

  QPointer<QNetworkReply> guard(reply);
  co_await reply;

  ApiResponse out;
  if (!guard) {
    out.error = ApiErrorKind::transport;
    out.errorString = QStringLiteral("ReplyDiscarded");
    co_return out;
  }
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  while (guard && guard->isOpen() && guard->bytesAvailable() > 0 && !pump->stoppedEarly()) {
    pump->readSlice();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
  if (!guard) {
    out.error = ApiErrorKind::transport;
    out.errorString = QStringLiteral("ReplyDiscarded");
    co_return out;
  }
  if (pump->overflowed() && *stop == Stop::none) *stop = Stop::tooLarge;
  if (pump->sinkFailed() && *stop == Stop::none) *stop = Stop::sinkFailed;
  // What was written must be readable by whoever opens the sink next.
  if (auto* file = qobject_cast<QFileDevice*>(sink);
      file && *stop == Stop::none && !file->flush()) {
    *stop = Stop::sinkFailed;
  }
  out.body = pump->take();
  out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  const QNetworkReply::NetworkError err = reply->error();
  // Qt's own error text repeats the address, query and password included: keep only the kind.
  out.errorString =
      QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(err));
  if (*stop == Stop::tooLarge) {
    out.error = ApiErrorKind::transport;
    out.errorString =
        QStringLiteral("resposta maior que o limite de %1 bytes").arg(limits.maxBodyBytes);
  } else if (*stop == Stop::sinkFailed) {
    // A local failure (a full disk): no server is to blame, but the answer is not whole.
    out.error = ApiErrorKind::transport;
    out.errorString = QStringLiteral("falha ao gravar a resposta: %1")
                          .arg(pump->sinkFailed() ? pump->sinkError() : sink->errorString());
  } else if (*stop == Stop::deadline) {
    out.error = ApiErrorKind::timeout;
    out.errorString =
        QStringLiteral("prazo total de %1 s excedido").arg(limits.deadlineMs / 1000.0);
  } else if (*stop == Stop::connect) {
    out.error = ApiErrorKind::timeout;
    out.errorString = QStringLiteral("tempo de conexão excedido");
  } else if (err == QNetworkReply::TimeoutError ||
             (err == QNetworkReply::OperationCanceledError && receiveMs > 0)) {
    out.error = ApiErrorKind::timeout;
    out.errorString = QStringLiteral("tempo sem resposta excedido");
  } else if (out.status >= 400) {
    out.error = ApiErrorKind::httpStatus;
    out.errorString = QStringLiteral("HTTP %1").arg(out.status);
  } else if (err != QNetworkReply::NoError) {
    out.error = ApiErrorKind::transport;
  } else if (out.status == 0) {
    out.error = ApiErrorKind::transport;
  } else if (incomplete(reply, pump->received())) {
    // A connection dropped midway is sometimes reported as a normal end; the declared length
    // tells the truth.
    out.error = ApiErrorKind::transport;
    out.errorString = QStringLiteral("resposta incompleta");
  }
  // What arrived of an answer cut short by this client is nobody's to read.
  if (out.error == ApiErrorKind::timeout || *stop != Stop::none) {
    out.status = 0;
    out.body.clear();
  }
  reply->deleteLater();
  co_return out;
}
