#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

// One HTTP/1.1 request as the stand-in server sees it. The query is decoded the way PHP does it
// ("+" is a space, %XX is a byte, UTF-8), because that is how the company server reads it.
struct HttpRequest {
  QByteArray method;
  QByteArray target;  // raw, as sent
  QString path;       // decoded path without the query
  QList<QPair<QString, QString>> query;
  QHash<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;

  QString queryValue(const QString& key) const;
  bool hasQuery(const QString& key) const;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType = "text/html; charset=UTF-8";
  QByteArray body;
  // Sends the headers and half of the body, then drops the connection (a request killed
  // midway).
  bool abortMidway = false;
  // Header lines besides Content-Type, Content-Length and Connection (Location, Set-Cookie).
  QList<QPair<QByteArray, QByteArray>> headers = {};
  // An answer that never ends: no Content-Length, and the body repeated for as long as the
  // client reads.
  bool endless = false;
  // Sends the body one byte every this many milliseconds (0: all at once).
  int trickleMs = 0;
};

// Answers one request; may answer later (a delay) through the callback.
using HttpReply = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(const HttpRequest&, HttpReply)>;

// A small HTTP/1.1 server: one request per connection ("Connection: close"), bodies by
// Content-Length. Good enough for one client at a time and for payloads of tens of megabytes.
class HttpServer : public QObject {
  Q_OBJECT
 public:
  explicit HttpServer(HttpHandler handler, QObject* parent = nullptr);
  bool listen(quint16 port);  // 127.0.0.1 only; 0 picks a free port
  quint16 port() const { return server_.serverPort(); }

  static QString percentDecode(const QByteArray& text, bool plusIsSpace);

 private:
  void onNewConnection();
  void onReadyRead(QTcpSocket* socket);
  void send(QPointer<QTcpSocket> socket, const HttpResponse& response);
  static void streamEndlessly(QTcpSocket* socket, const QByteArray& chunk);
  static void trickle(QTcpSocket* socket, const QByteArray& body, int intervalMs);

  struct Pending {
    QByteArray buffer;
    bool done = false;
  };
  HttpHandler handler_;
  QTcpServer server_;
  QHash<QTcpSocket*, std::shared_ptr<Pending>> pending_;
};
