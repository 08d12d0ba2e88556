/*
 * Answers each request the application makes as the company server would, from a generated data
 * set, and lets tests steer those answers. handle() is the entry point: it passes /_control/
 * requests straight to control(), looks up a fault for the request's endpoint, and either builds
 * the faulty answer or asks route() for the normal one, which dispatches by path to one handler
 * per page. Fault kinds then reshape that answer (abort, redirect, cookie, delay) before it goes
 * back through the reply callback. State shared across requests is the fault table, the import
 * answers cached per representative, the received orders and the online order counter.
 */
#include "demo_service.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

namespace {

HttpResponse json(const QJsonObject& o, int status = 200,
                  QByteArray contentType = "application/json; charset=UTF-8") {
  return {status, std::move(contentType), QJsonDocument(o).toJson(QJsonDocument::Compact), false};
}

// PHP pages answer as HTML unless told otherwise; the application decodes these itself.
HttpResponse phpJson(const QJsonObject& o, int status = 200) {
  return json(o, status, "text/html; charset=UTF-8");
}

// The text is inserted as is into both the title and the heading, e.g. html(404, "Not Found")
// gives a page titled and headed "Not Found".
HttpResponse html(int status, const QString& text) {
  return {status, "text/html; charset=UTF-8",
          QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body><h1>%1</h1>"
                         "</body></html>")
              .arg(text)
              .toUtf8(),
          false};
}

// Draws a 96×96 square of one colour whose hue depends only on the product code, so a product
// always gets the same picture: code 10 gives hue 470 mod 360 = 110. The format name goes to
// QImage::save, which encodes into the byte array through the buffer.
QByteArray imagem(qint64 codigo, const char* format) {
  QImage img(96, 96, QImage::Format_RGB32);
  img.fill(QColor::fromHsv(int((codigo * 47) % 360), 160, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, format);
  return bytes;
}

// Base64 in the standard alphabet or the URL-safe one; nullopt when neither reads it.
std::optional<QByteArray> base64(const QString& text) {
  const QByteArray raw = text.toLatin1();
  // Standard alphabet first, then URL-safe; the abort flag makes a character outside the alphabet
  // fail the decode instead of being skipped, so each mode either reads the whole text or yields
  // nothing.
  for (auto mode : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
    auto r = QByteArray::fromBase64Encoding(raw, mode | QByteArray::AbortOnBase64DecodingErrors);
    if (r) return *r;
  }
  return std::nullopt;
}

}  // namespace

DemoService::DemoService(DatasetSize size, QList<DemoUser> users, QString ordersDir, int port,
                         QObject* parent)
    : QObject(parent),
      dataset_(size),
      users_(std::move(users)),
      ordersDir_(std::move(ordersDir)),
      port_(port) {}

// The usuario argument is not stored; code, company, name, email and password fill the per-user
// fields and every other field is a fixed value.
QJsonObject DemoService::sessao(const QString& usuario, const QString& senha, const QString& codigo,
                                const QString& idEmpresa, const QString& nome,
                                const QString& email) {
  Q_UNUSED(usuario);
  // The 22 fields in the order the company server writes them.
  QJsonObject o;
  o.insert("id", "7");
  o.insert("codigo", codigo);
  o.insert("nome", nome);
  o.insert("email", email);
  o.insert("senha", senha);
  o.insert("id_empresa", idEmpresa);
  o.insert("cel", "(11) 98765-4321");
  o.insert("host", "127.0.0.1");
  o.insert("hostftp", "127.0.0.1");
  o.insert("porta", "21");
  o.insert("usuarioftp", "vendrix");
  o.insert("senhaftp", "");
  o.insert("ftpenviar", "/enviar");
  o.insert("ftpreceber", "/receber");
  o.insert("ftpfotos", "");  // filled in with this server's address when answering
  o.insert("caminhohttp", "/apidados/");
  o.insert("apisite", "");
  o.insert("logotipo", "");
  o.insert("blq_credito_cliente", "1");
  o.insert("mostrarestoque", "1");
  o.insert("faixa_online", "0");
  o.insert("desp_fixas", "0");
  return o;
}

// The two default users differ only in code, name, email and faixa_online, which the second sets
// to "1" on the session that sessao() returns.
QList<DemoUser> DemoService::builtInUsers() {
  return {
      {"demo", "vendrix123",
       sessao("demo", "vendrix123", "0042", "1", "Representante Demonstração",
              "demo@vendrix.com.br")},
      {"online", "vendrix123",
       [] {
         QJsonObject s = sessao("online", "vendrix123", "0043", "1", "Representante Online",
                                "online@vendrix.com.br");
         s.insert("faixa_online", "1");
         return s;
       }()},
  };
}

// Each array entry becomes a user whose default session gets the code 100 plus its position (101,
// 102, ...) and a matching name and email; then every key of the entry except usuario overwrites
// or adds a session field. An entry that is not an object reads as empty, giving a user with empty
// name and password. Fails only when the file cannot be opened or is not a JSON array.
std::optional<QList<DemoUser>> DemoService::readUsers(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1").arg(path);
    return std::nullopt;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  if (!doc.isArray()) {
    *error = QStringLiteral("%1 is not a JSON array").arg(path);
    return std::nullopt;
  }
  QList<DemoUser> users;
  int n = 0;
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject o = v.toObject();
    DemoUser u;
    u.usuario = o.value("usuario").toString();
    u.senha = o.value("senha").toString();
    ++n;
    u.sessao = sessao(u.usuario, u.senha, QStringLiteral("%1").arg(100 + n), "1",
                      QStringLiteral("Representante %1").arg(n),
                      QStringLiteral("rep%1@vendrix.com.br").arg(n));
    for (auto it = o.begin(); it != o.end(); ++it)
      if (it.key() != u"usuario") u.sessao.insert(it.key(), it.value());
    users.append(u);
  }
  return users;
}

// Parses "endpoint:kind[=value]", e.g. "get_login_v3.php:delay=3000". A missing colon or an empty
// endpoint fails. The value is everything after the first '=', so a body may itself contain '='.
// The kind is merged into any fault already stored for that endpoint, so repeating the option for
// one endpoint combines kinds; a non-numeric value reads as 0.
bool DemoService::addFault(const QString& spec) {
  const qsizetype colon = spec.indexOf(u':');
  if (colon <= 0) return false;
  const QString endpoint = spec.left(colon);
  const QString kind = spec.mid(colon + 1);
  const QString name = kind.section(u'=', 0, 0);
  const QString value = kind.section(u'=', 1);
  Fault f = faults_.value(endpoint);
  if (name == u"delay") {
    f.delayMs = value.toInt();
  } else if (name == u"status") {
    f.status = value.toInt();
  } else if (name == u"nojson") {
    f.notJson = true;
  } else if (name == u"refuse") {
    f.refuse = true;
  } else if (name == u"abort") {
    f.abort = true;
  } else if (name == u"body") {
    f.body = value.toUtf8();
  } else if (name == u"json") {
    f.contentType = "application/json; charset=UTF-8";
  } else if (name == u"after") {
    f.after = value.toInt();
  } else if (name == u"redirect") {
    f.redirect = value.toInt();
    // An out-of-range redirect returns before the insert, leaving any stored fault as it was.
    if (f.redirect < 300 || f.redirect > 399) return false;
  } else if (name == u"location") {
    f.location = value.toUtf8();
  } else if (name == u"cookie") {
    f.cookie = value.toUtf8();
  } else if (name == u"endless") {
    f.endless = true;
  } else if (name == u"trickle") {
    f.trickleMs = value.toInt();
  } else {
    return false;
  }
  faults_.insert(endpoint, f);
  return true;
}

// The exact endpoint is tried first and "*" only when the endpoint has no entry. While after is
// above zero the request passes untouched and only the count drops, so after=2 spares two requests
// and hits the third; an endpoint entry still counting also keeps "*" from applying. A positive
// times is spent one request at a time and the entry is erased at zero; -1 keeps it until reset.
std::optional<Fault> DemoService::takeFault(const QString& endpoint) {
  for (const QString& key : {endpoint, QStringLiteral("*")}) {
    auto it = faults_.find(key);
    if (it == faults_.end()) continue;
    if (it->after > 0) {
      --it->after;
      return std::nullopt;
    }
    Fault f = it.value();
    if (it->times > 0 && --it->times == 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

// Maps a path to the key faults are stored under: the two prefixes become "fotos" and "viacep",
// anything else its last segment, so "/apidados/get_login_v3.php" gives "get_login_v3.php".
QString DemoService::endpointOf(const QString& path) {
  if (path.startsWith(u"/public/fotos/")) return QStringLiteral("fotos");
  if (path.startsWith(u"/viacep/")) return QStringLiteral("viacep");
  return path.section(u'/', -1);
}

// Control requests bypass faults, so a test can always reset. The fault is taken once per request,
// which spends its after or times count even when none of its kinds changes this particular
// request.
void DemoService::handle(const HttpRequest& request, HttpReply reply) {
  if (request.path.startsWith(u"/_control/")) {
    reply(control(request));
    return;
  }
  const std::optional<Fault> fault = takeFault(endpointOf(request.path));
  HttpResponse response;
  // The kinds that replace the answer are tried in this order and only the first present is used:
  // status, nojson, body, then refuse, which applies only to order uploads. route() is not run
  // when one of them applies, so a refused order is not recorded.
  if (fault && fault->status > 0) {
    response = html(fault->status, QStringLiteral("Erro %1").arg(fault->status));
    // A refusal that asks for credentials, as a web server in front of the pages would.
    if (fault->status == 401)
      response.headers.append(
          qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"vendrix\"")));
  } else if (fault && fault->notJson) {
    response = html(200, QStringLiteral("Warning: mysqli_connect(): Too many connections"));
  } else if (fault && fault->body) {
    response = {
        200,
        fault->contentType.isEmpty() ? QByteArray("text/html; charset=UTF-8") : fault->contentType,
        *fault->body, false};
  } else if (fault && fault->refuse && request.path.endsWith(u"post_json_pedidos.php")) {
    response = json({{"success", false}, {"mensagem", "Pedido recusado pelo Quorvo"}});
  } else {
    response = route(request);
  }
  // The kinds from here on modify whichever answer was chosen above, a faulty one included.
  if (fault && fault->abort) response.abortMidway = true;
  if (fault && fault->redirect > 0) {
    // The usual answer sent as a redirect, by default to an address that has nothing: a client
    // that follows it gets a 404 page instead of this body.
    response.status = fault->redirect;
    response.headers.append(qMakePair(QByteArrayLiteral("Location"),
                                      fault->location.isEmpty()
                                          ? QByteArrayLiteral("/public/fotos/redirecionada")
                                          : fault->location));
  }
  if (fault && !fault->cookie.isEmpty())
    response.headers.append(qMakePair(QByteArrayLiteral("Set-Cookie"), fault->cookie + "; Path=/"));
  if (fault && fault->endless) response.endless = true;
  if (fault && fault->trickleMs > 0) response.trickleMs = fault->trickleMs;
  // With a delay the answer is already built, so an order upload is recorded at once and only the
  // reply waits. The timer is tied to this object, so it does not fire if the service is destroyed
  // first.
  if (fault && fault->delayMs > 0) {
    QTimer::singleShot(fault->delayMs, this, [reply, response] { reply(response); });
  } else {
    reply(response);
  }
}

// Dispatches on the path; the lengths cut with mid() are those of "/public/fotos/" (14), "/viacep"
// (7, keeping the leading slash viaCep expects) and "/apidados/" (10). The import and order pages
// accept only POST and answer 405 otherwise; the other pages accept any method.
HttpResponse DemoService::route(const HttpRequest& request) {
  const QString& path = request.path;
  if (path.startsWith(u"/public/fotos/")) return foto(path.mid(14));
  if (path.startsWith(u"/viacep/")) return viaCep(path.mid(7));
  if (!path.startsWith(u"/apidados/")) return html(404, QStringLiteral("Not Found"));
  const QString name = path.mid(10);
  if (name == u"get_login_v3.php") return login(request);
  if (name == u"get_json_dados.php") {
    if (request.method != "POST") return html(405, QStringLiteral("Method Not Allowed"));
    return dados(request);
  }
  if (name == u"post_json_pedidos.php") {
    if (request.method != "POST") return html(405, QStringLiteral("Method Not Allowed"));
    return pedidos(request);
  }
  if (name == u"get_pedido_online.php") return pedidoOnline(request);
  if (name == u"get_estoque.php") return estoque(request);
  if (name == u"echo.php") {
    // Test aid: what this server decoded from the address and the body.
    QJsonArray query;
    for (const auto& [k, v] : request.query) query.append(QJsonArray{k, v});
    QJsonObject echo{{"method", QString::fromLatin1(request.method)},
                     {"path", request.path},
                     {"query", query},
                     {"body", QString::fromUtf8(request.body)}};
    // What the client carried besides the address: it should carry neither.
    for (const char* header : {"cookie", "authorization"})
      if (request.headers.contains(header))
        echo.insert(header, QString::fromLatin1(request.headers.value(header)));
    return json(echo);
  }
  return html(404, QStringLiteral("Not Found"));
}

// User names match without regard to case, passwords exactly. The first user with a matching name
// decides: a wrong password ends the search with 403 even if a later user has the same name. An
// empty ftpfotos is filled with this server's own address on a copy, so the stored session stays
// as configured.
HttpResponse DemoService::login(const HttpRequest& request) {
  const QString u = request.queryValue("u");
  const QString s = request.queryValue("s");
  for (const DemoUser& user : users_) {
    if (user.usuario.compare(u, Qt::CaseInsensitive) != 0) continue;
    if (user.senha != s) break;
    QJsonObject sessao = user.sessao;
    if (sessao.value("ftpfotos").toString().isEmpty())
      sessao.insert("ftpfotos", QStringLiteral("http://127.0.0.1:%1").arg(port_));
    return phpJson({{"result", QJsonArray{sessao}}});
  }
  return html(403, QStringLiteral("Forbidden"));
}

// Both ie and cv must be present, but only cv selects the answer. A custom payload set through
// /_control/payload overrides the data set for every representative. Generated answers are cached
// by representative code; the cache is emptied when it already holds more than four, so it never
// holds more than five.
HttpResponse DemoService::dados(const HttpRequest& request) {
  const QString ie = request.queryValue("ie");
  const QString cv = request.queryValue("cv");
  if (ie.isEmpty() || cv.isEmpty()) return json({{"erro", "parametros ausentes"}}, 400);
  if (customPayload_) return {200, "application/json; charset=UTF-8", *customPayload_, false};
  auto it = payloadCache_.find(cv);
  if (it == payloadCache_.end()) {
    if (payloadCache_.size() > 4) payloadCache_.clear();
    it = payloadCache_.insert(cv, dataset_.payload(cv));
  }
  return {200, "application/json; charset=UTF-8", it.value(), false};
}

// Decodes each of the five Base64 blocks into text and fails the whole upload with 400 on the
// first block that neither alphabet reads. An accepted order is kept in memory for
// /_control/pedidos, appended to the log when one is set and written to the orders folder when one
// is given; a failed write to either file leaves the success answer unchanged.
HttpResponse DemoService::pedidos(const HttpRequest& request) {
  const QJsonDocument doc = QJsonDocument::fromJson(request.body);
  if (!doc.isObject()) return json({{"success", false}, {"erro", "corpo não é JSON"}}, 400);
  const QJsonObject o = doc.object();
  QJsonObject recebido{{"idempresa", o.value("idempresa").toString()},
                       {"codvendedor", o.value("codvendedor").toString()},
                       {"pedido", o.value("pedido").toString()}};
  // The blocks as they came, too: the two senders use different Base64 alphabets.
  QJsonObject brutos;
  for (const char* key : {"recpedid", "recclien", "recitens", "recobs", "receep"}) {
    const QString encoded = o.value(key).toString();
    const std::optional<QByteArray> decoded = base64(encoded);
    if (!decoded)
      return json({{"success", false}, {"erro", QStringLiteral("%1 inválido").arg(key)}}, 400);
    recebido.insert(key, QString::fromUtf8(*decoded));
    brutos.insert(key, encoded);
  }
  recebido.insert("brutos", brutos);
  // A missing or empty block decodes to empty text without error, so an empty order header is
  // caught only here.
  if (recebido.value("recpedid").toString().isEmpty())
    return json({{"success", false}, {"erro", "recpedid vazio"}}, 400);
  received_.append(recebido);
  if (!receivedLog_.isEmpty()) {
    QFile log(receivedLog_);
    if (log.open(QIODevice::Append)) {
      log.write(QJsonDocument(recebido).toJson(QJsonDocument::Compact) + '\n');
      log.close();
    }
  }

  // The file name keeps only the digits of the order number, at most 20, plus a four-digit
  // sequence: pedido "PV-12/3" as the first order gives pedido_123_0001.txt. The sequence advances
  // even when the write then fails.
  if (!ordersDir_.isEmpty()) {
    QDir().mkpath(ordersDir_);
    QString numero = recebido.value("pedido").toString();
    numero.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QSaveFile file(QDir(ordersDir_)
                       .filePath(QStringLiteral("pedido_%1_%2.txt")
                                     .arg(numero.left(20))
                                     .arg(++orderSeq_, 4, 10, QChar(u'0'))));
    QByteArray text;
    for (const char* key : {"idempresa", "codvendedor", "pedido", "recpedid", "recclien",
                            "recitens", "recobs", "receep"})
      text += QByteArray(key) + ": " + recebido.value(key).toString().toUtf8() + '\n';
    // Unbuffered, so that a write the disk refuses is seen here and not lost inside commit().
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                       file.write(text) == text.size() && file.commit();
    if (!saved) {
      file.cancelWriting();
      std::fprintf(stderr, "order file not written: %s\n", qPrintable(file.errorString()));
    }
  }
  return json({{"success", true}});
}

// Hands out order numbers counting up from 500001, one per request that carries both parameters;
// /_control/reset does not rewind the count.
HttpResponse DemoService::pedidoOnline(const HttpRequest& request) {
  if (request.queryValue("codigo_vendedor").isEmpty() || request.queryValue("id_empresa").isEmpty())
    return phpJson({{"erro", "parametros ausentes"}});
  return phpJson({{"proximo_pedido", QString::number(nextOnline_++)}});
}

// codpro must parse as an integer within the product range and ie must be present; otherwise the
// result is an empty array. The code is echoed as sent, so "007" comes back as "007" with the
// stock of product 7.
HttpResponse DemoService::estoque(const HttpRequest& request) {
  bool ok = false;
  const qint64 codigo = request.queryValue("codpro").toLongLong(&ok);
  if (request.queryValue("ie").isEmpty() || !ok || !dataset_.produtoExiste(codigo))
    return phpJson({{"result", QJsonArray{}}});
  return phpJson(
      {{"result", QJsonArray{QJsonObject{{"codigo_produto", request.queryValue("codpro")},
                                         {"saldo", dataset_.saldo(codigo)}}}}});
}

// Accepts only names like p12_hq.jpg or p12_hq.png for an existing product. The photo type decides
// which extension answers: type 0 serves only the JPEG, type 1 only the PNG, type 2 answers either
// with a 200 HTML page, and any other type is 404.
HttpResponse DemoService::foto(const QString& file) {
  static const QRegularExpression re(QStringLiteral("^p(\\d+)_hq\\.(jpg|png)$"));
  const auto m = re.match(file);
  if (!m.hasMatch()) return html(404, QStringLiteral("Not Found"));
  const qint64 codigo = m.captured(1).toLongLong();
  const bool png = m.captured(2) == u"png";
  if (!dataset_.produtoExiste(codigo)) return html(404, QStringLiteral("Not Found"));
  switch (Dataset::tipoFoto(codigo)) {
    case 0:
      if (png) return html(404, QStringLiteral("Not Found"));
      return {200, "image/jpeg", imagem(codigo, "JPG"), false};
    case 1:
      if (!png) return html(404, QStringLiteral("Not Found"));
      return {200, "image/png", imagem(codigo, "PNG"), false};
    case 2:
      return html(200, QStringLiteral("Foto em manutenção"));
    default:
      return html(404, QStringLiteral("Not Found"));
  }
}

// Receives the path after "/viacep", e.g. "/ws/01001000/json/". A path of another shape is 404,
// and a code that is not exactly eight digits, such as "/ws/0100100/json", is 400.
HttpResponse DemoService::viaCep(const QString& path) {
  static const QRegularExpression re(QStringLiteral("^/ws/([^/]*)/json/?$"));
  const auto m = re.match(path);
  if (!m.hasMatch()) return html(404, QStringLiteral("Not Found"));
  const QString cep = m.captured(1);
  static const QRegularExpression digits8(QStringLiteral("^\\d{8}$"));
  if (!digits8.match(cep).hasMatch()) return html(400, QStringLiteral("Http 400"));
  return {200, "application/json; charset=utf-8", Dataset::cep(cep), false};
}

// Everything after "/_control/" names the action. reset clears faults, the custom payload and the
// received orders, but leaves the import cache, the order-file sequence and the online counter as
// they are.
HttpResponse DemoService::control(const HttpRequest& request) {
  const QString name = request.path.mid(10);
  if (name == u"ping") return json({{"ok", true}});
  if (name == u"reset") {
    faults_.clear();
    customPayload_.reset();
    received_ = QJsonArray();
    return json({{"ok", true}});
  }
  // A fault set here replaces whatever was stored for the endpoint, where addFault merges. Flag
  // kinds count as set when the key is present whatever its value, so nojson=0 still sets nojson.
  // Absent numbers read as 0, and an absent times means until reset.
  if (name == u"fault") {
    // /_control/fault?endpoint=get_login_v3.php&delay=3000&status=500&nojson=1&refuse=1
    //   &abort=1&body=...&json=1&after=2&redirect=302&location=/apidados/echo.php&cookie=n%3Dv
    //   &endless=1&trickle=MS&times=1
    const QString endpoint = request.queryValue("endpoint").isEmpty()
                                 ? QStringLiteral("*")
                                 : request.queryValue("endpoint");
    Fault f;
    f.delayMs = request.queryValue("delay").toInt();
    f.status = request.queryValue("status").toInt();
    f.notJson = request.hasQuery("nojson");
    f.refuse = request.hasQuery("refuse");
    f.abort = request.hasQuery("abort");
    if (request.hasQuery("body")) f.body = request.queryValue("body").toUtf8();
    if (request.hasQuery("json")) f.contentType = "application/json; charset=UTF-8";
    f.after = request.queryValue("after").toInt();
    f.redirect = request.queryValue("redirect").toInt();
    if (f.redirect != 0 && (f.redirect < 300 || f.redirect > 399))
      return json({{"ok", false}, {"erro", "redirect must be a 3xx status"}}, 400);
    f.location = request.queryValue("location").toUtf8();
    f.cookie = request.queryValue("cookie").toUtf8();
    f.endless = request.hasQuery("endless");
    f.trickleMs = request.queryValue("trickle").toInt();
    f.times = request.hasQuery("times") ? request.queryValue("times").toInt() : -1;
    faults_.insert(endpoint, f);
    return json({{"ok", true}});
  }
  if (name == u"payload") {
    // POST: the body is served as the import answer from now on; DELETE: back to the data set.
    if (request.method == "DELETE") {
      customPayload_.reset();
    } else {
      customPayload_ = request.body;
    }
    return json({{"ok", true}});
  }
  // Lists the decoded orders since start or the last reset.
  if (name == u"pedidos") return json({{"pedidos", received_}});
  return html(404, QStringLiteral("Not Found"));
}
