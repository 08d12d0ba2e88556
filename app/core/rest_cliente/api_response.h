#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Query keys and values in the order they go on the address; values are sent percent-encoded.
using QueryItems = QList<QPair<QString, QString>>;

// How a request ended, as far as the transport can tell.
enum class ApiErrorKind {
  none,        // an answer arrived with a status below 400
  httpStatus,  // an answer arrived with a status of 400 or more
  timeout,     // the client's own connect, receive or total time-out ran out
  transport,   // no usable answer: refused, reset, name not found, TLS, cut short, too large...
};

// The outcome of one request. Every request ends with one of these; nothing throws.
struct ApiResponse {
  ApiErrorKind error = ApiErrorKind::none;
  int status = 0;          // HTTP status, 0 when no answer arrived
  QByteArray body;         // the answer's body (also for an error status)
  QByteArray contentType;  // the answer's Content-Type header
  QString errorString;     // what went wrong, for the log; never holds the address

  bool ok() const { return error == ApiErrorKind::none; }
  bool timedOut() const { return error == ApiErrorKind::timeout; }
  // True when the answer declares its body as JSON.
  bool declaredJson() const { return contentType.toLower().contains("json"); }
};
