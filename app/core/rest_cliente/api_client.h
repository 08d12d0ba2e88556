#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include "rest_cliente/api_response.h"

class QNetworkRequest;

// The client of the company server: one for the whole run, holding the base address (ending
// with "apidados/") and the connect and receive time-outs. Requests and answers are never
// written to the log: they carry passwords and the company's data.
class ApiClient : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultTimeoutMs = 200'000;

  explicit ApiClient(const QString& baseUrl, QObject* parent = nullptr);

  QString baseUrl() const { return baseUrl_; }
  // Time-outs in milliseconds; 0 means none. Connect covers the time until the request has been
  // sent; receive is the longest silence while waiting for and reading the answer.
  void setTimeouts(int connectMs, int receiveMs);
  int connectTimeoutMs() const { return connectMs_; }
  int receiveTimeoutMs() const { return receiveMs_; }

  // Base address + path + encoded query.
  QUrl url(const QString& path, const QueryItems& query = {}) const;

  QCoro::Task<ApiResponse> get(const QString& path, const QueryItems& query = {});
  QCoro::Task<ApiResponse> post(const QString& path, const QueryItems& query = {},
                                const QByteArray& body = {}, const QByteArray& contentType = {});
  QCoro::Task<ApiResponse> postJson(const QString& path, const QJsonObject& body);

  // A request relative to the base address through a client made for this request alone, with
  // the platform's defaults (no time-out unless one is given): the login.
  QCoro::Task<ApiResponse> getOneOff(const QString& path, const QueryItems& query = {},
                                     int timeoutMs = 0) const;
  // The same for a full address (the postal-code service, the photo server).
  static QCoro::Task<ApiResponse> getUrlOneOff(QUrl url, int timeoutMs = 0);

  // "k1=v1&k2=v2" with keys and values percent-encoded as query components: "&", "#", "+",
  // "%", "=", spaces and non-ASCII letters (as UTF-8) cannot change the query's meaning.
  static QString encodeQuery(const QueryItems& query);
  // `base` + `path` with the encoded query attached.
  static QUrl buildUrl(const QString& base, const QString& path, const QueryItems& query);

 private:
  static QCoro::Task<ApiResponse> send(QNetworkAccessManager* manager, QNetworkRequest request,
                                       QByteArray verb, QByteArray body, int connectMs,
                                       int receiveMs);

  QString baseUrl_;
  int connectMs_ = kDefaultTimeoutMs;
  int receiveMs_ = kDefaultTimeoutMs;
  QNetworkAccessManager manager_;
};
