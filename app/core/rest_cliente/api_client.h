#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "rest_cliente/api_limits.h"
#include "rest_cliente/api_response.h"
#include "util/cancel_token.h"

class QIODevice;
class QNetworkRequest;

// The client of the company server: one for the whole run, holding the base address (ending
// with "apidados/"), the connect and receive time-outs and the limits of an answer. It keeps no
// other state between requests: no cookies, no credentials. Requests and answers are never
// written to the log: they carry passwords and the company's data.
class ApiClient : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultTimeoutMs = 200'000;

  explicit ApiClient(const QString& baseUrl, QObject* parent = nullptr);
  // Ends the requests still running on the download thread (as failures) and the thread.
  ~ApiClient() override;

  QString baseUrl() const { return baseUrl_; }
  // Time-outs in milliseconds; 0 means none. Connect covers the time until the request has been
  // sent; receive is the longest silence while waiting for and reading the answer.
  void setTimeouts(int connectMs, int receiveMs);
  int connectTimeoutMs() const { return connectMs_; }
  int receiveTimeoutMs() const { return receiveMs_; }

  // Which limits a request is held to: `small` for every answer of a few kilobytes, `large` for
  // the data import.
  enum class AnswerSize { small, large };
  // The limits of each size; ApiLimits::small() and ApiLimits::large() unless set.
  void setLimits(AnswerSize size, ApiLimits limits);
  ApiLimits limits(AnswerSize size) const;

  // Base address + path + encoded query.
  QUrl url(const QString& path, const QueryItems& query = {}) const;

  QCoro::Task<ApiResponse> get(const QString& path, const QueryItems& query = {},
                               AnswerSize size = AnswerSize::small);
  QCoro::Task<ApiResponse> post(const QString& path, const QueryItems& query = {},
                                const QByteArray& body = {}, const QByteArray& contentType = {},
                                AnswerSize size = AnswerSize::small);
  // The same post held to `limits` instead of those of a size (the order upload).
  QCoro::Task<ApiResponse> post(const QString& path, const QueryItems& query,
                                const QByteArray& body, const QByteArray& contentType,
                                ApiLimits limits);
  QCoro::Task<ApiResponse> postJson(const QString& path, const QJsonObject& body);
  // A POST without a body whose answer is written to `sink` as it arrives instead of being kept
  // in memory (the data import: up to the large limit, never held whole). It runs on this
  // client's download thread, so the window's thread does nothing while the answer streams in;
  // `sink` is written there only, until the task completes. The response's body is empty; what
  // arrived is in `sink` (cut short when the request failed, which the caller then drops).
  QCoro::Task<ApiResponse> postToFile(const QString& path, const QueryItems& query,
                                      std::shared_ptr<QIODevice> sink,
                                      AnswerSize size = AnswerSize::large);

  // A request relative to the base address through a client made for this request alone, with
  // the platform's defaults (no inactivity time-out unless one is given) and this client's small
  // limits: the login.
  QCoro::Task<ApiResponse> getOneOff(const QString& path, const QueryItems& query = {},
                                     int timeoutMs = 0) const;
  // The same for a full address (the postal-code service, the photo server). `cancelar` ends the
  // request at once (answered as a time-out) when it is cancelled.
  static QCoro::Task<ApiResponse> getUrlOneOff(QUrl url, int timeoutMs = 0,
                                               ApiLimits limits = ApiLimits::small(),
                                               QPointer<CancelToken> cancelar = {});

  // Every network access manager of the program is prepared here: it keeps no cookies. (Who
  // sends through it strips any user and password from the address, so that a server's request
  // for credentials finds none to answer with.)
  static void prepareManager(QNetworkAccessManager& manager);

  // "k1=v1&k2=v2" with keys and values percent-encoded as query components: "&", "#", "+",
  // "%", "=", spaces and non-ASCII letters (as UTF-8) cannot change the query's meaning.
  static QString encodeQuery(const QueryItems& query);
  // `base` + `path` with the encoded query attached.
  static QUrl buildUrl(const QString& base, const QString& path, const QueryItems& query);

 private:
  // Qt's network thread holds at most this much of an answer the client has not taken yet.
  static constexpr qint64 kReadBufferBytes = 4 * 1024 * 1024;

  // `sink`: where the body goes instead of memory (null: kept in ApiResponse::body).
  static QCoro::Task<ApiResponse> send(QNetworkAccessManager* manager, QNetworkRequest request,
                                       QByteArray verb, QByteArray body, int connectMs,
                                       int receiveMs, ApiLimits limits, QIODevice* sink = nullptr);

  class DownloadThread;
  DownloadThread& downloads();

  QString baseUrl_;
  int connectMs_ = kDefaultTimeoutMs;
  int receiveMs_ = kDefaultTimeoutMs;
  ApiLimits small_ = ApiLimits::small();
  ApiLimits large_ = ApiLimits::large();
  QNetworkAccessManager manager_;
  std::unique_ptr<DownloadThread> downloads_;  // made on the first large download
};
