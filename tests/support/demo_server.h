#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in company server, started as its own process on a free loopback port for one
// test (or fixture) and stopped when this object goes. It also stops by itself when the test
// process dies (it watches its standard input and its parent).
class DemoServer {
 public:
  struct Options {
    QString size = QStringLiteral("small");
    QString ordersDir;  // where received orders are written; none when empty
    QString usersFile;  // JSON users instead of the built-in ones
    QStringList extraArguments;
  };

  DemoServer() : DemoServer(Options{}) {}
  explicit DemoServer(const Options& options);
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  bool started() const { return port_ != 0; }
  QString startError() const { return error_; }
  quint16 port() const { return port_; }
  QString rootUrl() const;  // http://127.0.0.1:N
  QString baseUrl() const;  // the server base address, ".../apidados/"
  QString cepUrl() const;   // the postal-code service base, ".../viacep/"

  // Control endpoints (these block the test until the server answered).
  // `fault` is a query such as "status=500", "delay=3000", "nojson=1", "abort=1&times=1".
  void setFault(const QString& endpoint, const QString& fault);
  void reset();
  void setPayload(const QByteArray& json);
  QJsonArray pedidos();

  // The built-in demo user.
  static QString demoUser() { return QStringLiteral("demo"); }
  static QString demoPassword() { return QStringLiteral("vendrix123"); }

 private:
  QByteArray call(const QByteArray& verb, const QString& path, const QByteArray& body = {});

  QProcess process_;
  quint16 port_ = 0;
  QString error_;
  QNetworkAccessManager manager_;
};
