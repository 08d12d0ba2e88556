/*
 * Serves one HTTP request per connection on the loopback interface. Each new socket gets its own
 * buffer; onReadyRead accumulates bytes until the header and the Content-Length body are complete,
 * parses the request, then hands it to the handler with a callback that writes the answer through
 * send(), which always closes the connection. After the one request, further input on that
 * connection is discarded.
 */
#include "http_server.h"

#include <QHostAddress>

namespace {

// Codes not listed get the phrase "Status", e.g. "HTTP/1.1 401 Status".
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// A header not ended within 64 KiB is answered 400, and a declared body above 256 MiB is answered
// 413.
constexpr qsizetype kMaxHeader = 64 * 1024;
constexpr qsizetype kMaxBody = 256 * 1024 * 1024;

}  // namespace

QString HttpRequest::queryValue(const QString& key) const {
  for (const auto& [k, v] : query)
    if (k == key) return v;
  return {};
}

bool HttpRequest::hasQuery(const QString& key) const {
  for (const auto& item : query)
    if (item.first == key) return true;
  return false;
}

HttpServer::HttpServer(HttpHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

bool HttpServer::listen(quint16 port) {
  return server_.listen(QHostAddress::LocalHost, port);
}

// Works on bytes and decodes UTF-8 at the end, so "%C3%A7" gives the single character ç. A '%' not
// followed by two hex digits is kept as is; "+" becomes a space only when asked, as for the query
// and not the path.
QString HttpServer::percentDecode(const QByteArray& text, bool plusIsSpace) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text.at(i);
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size()) {
      bool ok = false;
      const int v = text.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += char(v);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return QString::fromUtf8(out);
}

void HttpServer::onNewConnection() {
  // Takes every pending connection at once; a socket's state is dropped and the socket deleted
  // when the peer disconnects.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    pending_.insert(socket, std::make_shared<Pending>());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      pending_.remove(socket);
      socket->deleteLater();
    });
  }
}

void HttpServer::onReadyRead(QTcpSocket* socket) {
  auto it = pending_.find(socket);
  if (it == pending_.end()) return;
  std::shared_ptr<Pending> p = it.value();
  // Once a request has been taken, later bytes are read and thrown away.
  if (p->done) {
    socket->readAll();
    return;
  }
  p->buffer += socket->readAll();
  const qsizetype headerEnd = p->buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) {
    if (p->buffer.size() > kMaxHeader) {
      p->done = true;
      send(socket, {400, "text/plain", "header too large", false});
    }
    return;
  }
  // Lines are split on LF and trimmed, which also removes the CR; a repeated header name keeps its
  // last value.
  const QList<QByteArray> lines = p->buffer.left(headerEnd).split('\n');
  HttpRequest request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  if (first.size() < 2) {
    p->done = true;
    send(socket, {400, "text/plain", "bad request line", false});
    return;
  }
  request.method = first.at(0);
  request.target = first.at(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
      request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
  }
  // A missing or non-numeric Content-Length reads as 0; bytes past the declared length are
  // ignored.
  const qint64 length = request.headers.value("content-length", "0").toLongLong();
  if (length < 0 || length > kMaxBody) {
    p->done = true;
    send(socket, {413, "text/plain", "body too large", false});
    return;
  }
  if (p->buffer.size() - (headerEnd + 4) < length) return;  // wait for the rest of the body
  request.body = p->buffer.mid(headerEnd + 4, length);
  p->done = true;
  p->buffer.clear();

  const qsizetype q = request.target.indexOf('?');
  request.path = percentDecode(q < 0 ? request.target : request.target.left(q), false);
  if (q >= 0) {
    for (const QByteArray& pair : request.target.mid(q + 1).split('&')) {
      if (pair.isEmpty()) continue;
      const qsizetype eq = pair.indexOf('=');
      const QByteArray k = eq < 0 ? pair : pair.left(eq);
      const QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
      request.query.append({percentDecode(k, true), percentDecode(v, true)});
    }
  }
  // The guard lets send() drop a reply that arrives after the client has gone, such as a delayed
  // one.
  QPointer<QTcpSocket> guard(socket);
  handler_(request, [this, guard](HttpResponse response) { send(guard, response); });
}

void HttpServer::send(QPointer<QTcpSocket> socket, const HttpResponse& response) {
  if (!socket) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                    reasonPhrase(response.status) + "\r\n";
  head += "Content-Type: " + response.contentType + "\r\n";
  // Content-Length always states the full body, so with abortMidway a 1000-byte body is cut after
  // 500 bytes and the client sees a short read.
  head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  if (response.abortMidway) {
    socket->write(response.body.left(response.body.size() / 2));
    socket->flush();
    socket->disconnectFromHost();
    return;
  }
  socket->write(response.body);
  socket->disconnectFromHost();
}
