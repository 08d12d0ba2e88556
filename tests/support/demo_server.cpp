#include "support/demo_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

DemoServer::DemoServer(const Options& options) {
  // When VENDRIX_BINARY_DIR is set, it wins over the folder compiled into the test.
  QString program = qEnvironmentVariable("VENDRIX_BINARY_DIR");
  if (program.isEmpty()) program = QStringLiteral(VENDRIX_BINARY_DIR);
  program += QStringLiteral("/vendrix_demo_server");
  // Port 0 lets the server pick a free port and report it on stdout. The parent pid and
  // --exit-on-stdin-eof let it end by itself once this process is gone.
  QStringList args{QStringLiteral("--port"),
                   QStringLiteral("0"),
                   QStringLiteral("--size"),
                   options.size,
                   QStringLiteral("--exit-on-stdin-eof"),
                   QStringLiteral("--parent-pid"),
                   QString::number(QCoreApplication::applicationPid())};
  if (!options.ordersDir.isEmpty()) args << QStringLiteral("--orders-dir") << options.ordersDir;
  if (!options.usersFile.isEmpty()) args << QStringLiteral("--users") << options.usersFile;
  args << options.extraArguments;
  // The child's stderr goes straight to the test's stderr, so only stdout is read below, and the
  // port line arrives there.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(program, args);
  if (!process_.waitForStarted(10000)) {
    error_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
    return;
  }
  QByteArray out;
  QDeadlineTimer deadline(30000);
  // canReadLine is checked first so lines already buffered are handled without a wait. A child
  // that stopped running ends the loop before the 30 s deadline. Lines other than the port line
  // are kept in out for the error message.
  while (!deadline.hasExpired()) {
    if (process_.canReadLine() || process_.waitForReadyRead(int(deadline.remainingTime()))) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) {
          // For example, "PORT 40123" gives mid(5) = "40123" and so port 40123.
          port_ = quint16(line.mid(5).toUInt());
          return;
        }
        out += line + '\n';
      }
    } else if (process_.state() != QProcess::Running) {
      break;
    }
  }
  error_ = QStringLiteral("the server did not report its port: %1").arg(QString::fromUtf8(out));
}

DemoServer::~DemoServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();  // the server stops at the end of its input
  // The child gets 5 s to leave on its own after its input closes; only then is it killed.
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString DemoServer::rootUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}
QString DemoServer::baseUrl() const {
  return rootUrl() + QStringLiteral("/apidados/");
}
QString DemoServer::cepUrl() const {
  return rootUrl() + QStringLiteral("/viacep/");
}

// The body of the reply comes back, or whatever was read if 30 s passed first. isFinished is
// tested because the spy only sees signals emitted after it is attached.
QByteArray DemoServer::call(const QByteArray& verb, const QString& path, const QByteArray& body) {
  QNetworkRequest request(QUrl(rootUrl() + path));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
  QNetworkReply* reply = manager_.sendCustomRequest(request, verb, body);
  QSignalSpy finished(reply, &QNetworkReply::finished);
  if (!reply->isFinished()) finished.wait(30000);
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  return answer;
}

void DemoServer::setFault(const QString& endpoint, const QString& fault) {
  // `fault` is appended raw after the endpoint and an "&", so it must already be query text and
  // may carry several parameters.
  call("GET", QStringLiteral("/_control/fault?endpoint=%1&%2").arg(endpoint, fault));
}

void DemoServer::reset() {
  call("GET", QStringLiteral("/_control/reset"));
}

void DemoServer::setPayload(const QByteArray& json) {
  call("POST", QStringLiteral("/_control/payload"), json);
}

// The result is the "pedidos" array of the reply object. It is an empty array when the reply is
// not JSON or lacks that key.
QJsonArray DemoServer::pedidos() {
  return QJsonDocument::fromJson(call("GET", QStringLiteral("/_control/pedidos")))
      .object()
      .value(QStringLiteral("pedidos"))
      .toArray();
}
