#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "dataset.h"
#include "http_server.h"

struct DemoUser {
  QString usuario;
  QString senha;
  QJsonObject sessao;  // the 22 fields of the login answer
};

// A fault the tests ask for, applied to one endpoint ("get_login_v3.php", "fotos", "viacep",
// or "*" for all of them).
struct Fault {
  int delayMs = 0;
  int status = 0;                  // answer with this status (and a short HTML body)
  bool notJson = false;            // answer 200 with an HTML page instead of JSON
  bool refuse = false;             // order upload answers "success": false
  bool abort = false;              // drop the connection halfway through the answer
  int redirect = 0;                // answer as usual but with this 3xx status and a Location header
  std::optional<QByteArray> body;  // answer 200 with exactly this body
  QByteArray contentType;          // with `body`: its Content-Type (default text/html)
  int after = 0;                   // requests that pass untouched before the fault applies
  int times = -1;                  // how many requests it applies to; -1: until reset
};

// The company server's side of every request the application makes, plus the control
// endpoints under /_control/ that the tests use.
class DemoService : public QObject {
  Q_OBJECT
 public:
  DemoService(DatasetSize size, QList<DemoUser> users, QString ordersDir, int port,
              QObject* parent = nullptr);
  // Every order upload this server decoded and accepted is appended to `path` as one JSON line,
  // written through at once (a test reads it while the server runs, or after).
  void setReceivedLog(const QString& path) { receivedLog_ = path; }

  void handle(const HttpRequest& request, HttpReply reply);

  // "endpoint:kind[=value]" with kind delay=<ms>, status=<code>, nojson, refuse, abort,
  // body=<text>, redirect=<3xx>; answers false for a malformed text.
  bool addFault(const QString& spec);

  static QList<DemoUser> builtInUsers();
  // A JSON array of {"usuario", "senha", and any session field to change}.
  static std::optional<QList<DemoUser>> readUsers(const QString& path, QString* error);
  static QJsonObject sessao(const QString& usuario, const QString& senha, const QString& codigo,
                            const QString& idEmpresa, const QString& nome, const QString& email);

 private:
  HttpResponse route(const HttpRequest& request);
  HttpResponse control(const HttpRequest& request);
  HttpResponse login(const HttpRequest& request);
  HttpResponse dados(const HttpRequest& request);
  HttpResponse pedidos(const HttpRequest& request);
  HttpResponse pedidoOnline(const HttpRequest& request);
  HttpResponse estoque(const HttpRequest& request);
  HttpResponse foto(const QString& file);
  HttpResponse viaCep(const QString& path);
  static QString endpointOf(const QString& path);
  std::optional<Fault> takeFault(const QString& endpoint);

  Dataset dataset_;
  QList<DemoUser> users_;
  QString ordersDir_;
  int port_;
  QHash<QString, Fault> faults_;
  std::optional<QByteArray> customPayload_;
  QHash<QString, QByteArray> payloadCache_;
  QJsonArray received_;
  QString receivedLog_;
  qint64 nextOnline_ = 500001;
  int orderSeq_ = 0;
};
