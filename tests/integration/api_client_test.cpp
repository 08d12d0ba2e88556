/*
 * Integration tests that drive ApiClient against a local DemoServer and check what each answer
 * becomes once ApiErrors reads it. The fixture writes a users file with two accounts into a
 * temporary folder and starts one server for the whole suite. SetUp checks that the server started
 * and clears any fault an earlier test left. Tests set per-endpoint faults with setFault (status
 * codes, delays, endless, trickled or cut bodies, cookies, redirects) and run each request to
 * completion with QCoro::waitFor. They then compare the response's error kind with the result that
 * loginOutcome, outcome or outcomeAsync reports.
 */
#include "rest_cliente/api_client.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

#include "exceptions/repository_exception.h"
#include "exceptions/unauthorized_exception.h"
#include "rest_cliente/api_errors.h"
#include "support/demo_server.h"
#include "support/file_size_limit.h"

namespace {

// One server for the whole file; each test resets its faults.
class ApiClientTest : public ::testing::Test {
 protected:
  // The server and folder are created once and shared by every test, so they are raw pointers
  // deleted in TearDownTestSuite. The folder is deleted after the server, which reads users.json
  // and keeps orders under it.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    QFile users(dir_->filePath("users.json"));
    users.open(QIODevice::WriteOnly);
    // A user whose password holds every character that breaks a naively built query.
    users.write(QJsonDocument(QJsonArray{
                                  QJsonObject{{"usuario", "demo"}, {"senha", "vendrix123"}},
                                  QJsonObject{{"usuario", "joão silva"}, {"senha", kSpecial}},
                              })
                    .toJson());
    users.close();
    server_ = new DemoServer(DemoServer::Options{.ordersDir = dir_->filePath("pedidos"),
                                                 .usersFile = dir_->filePath("users.json")});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  // Runs before every test so that a fault set by one test cannot leak into the next. A server
  // that failed to start stops each test here with its start error.
  void SetUp() override {
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
  }

  // & separates pairs, # starts a fragment, + stands for a space in form data and % starts an
  // escape. The value therefore arrives intact only if every part of the query is percent-encoded
  // exactly once.
  static constexpr const char* kSpecial = "a&b#c+d%e f=é%41";
  static inline DemoServer* server_ = nullptr;
  static inline QTemporaryDir* dir_ = nullptr;
};

// What the login request turns an answer into (the mapping the login repository applies).
QString loginOutcome(const ApiResponse& response) {
  // A success is reported as "ok:" plus the codigo of the first result, so a test can tell which
  // account logged in. Catches go from the named exceptions down to std::exception, which covers
  // any other failure, such as a body that is not JSON.
  try {
    const QJsonObject body = ApiErrors::objeto(ApiEndpoint::login, response);
    return QStringLiteral("ok:") +
           body.value("result").toArray().first().toObject().value("codigo").toString();
  } catch (const UnauthorizedException&) {
    return QStringLiteral("unauthorized");
  } catch (const RepositoryException& e) {
    return QStringLiteral("repository:") + e.message();
  } catch (const std::exception&) {
    return QStringLiteral("other");
  }
}

// Each case sets at most one fault on the login endpoint. A wrong password and a 403 both map to
// unauthorized, while a 500 and a time-out map to the repository's login error. The time-out case
// gives the request 300 ms against a 4000 ms server delay, so the client gives up long before the
// answer.
TEST_F(ApiClientTest, LoginAnswersAreMappedAsTheTableSays) {
  struct Case {
    const char* name;
    QString fault;  // empty: none
    QString password;
    int timeoutMs;
    QString expected;
  };
  const Case cases[] = {
      {"accepted", {}, "vendrix123", 0, "ok:101"},
      {"wrong password", {}, "errada", 0, "unauthorized"},
      {"status 403", "status=403", "vendrix123", 0, "unauthorized"},
      {"status 500", "status=500", "vendrix123", 0, "repository:Erro ao realizar login"},
      {"time-out", "delay=4000", "vendrix123", 300, "repository:Erro ao realizar login"},
      {"not JSON", "nojson=1", "vendrix123", 0, "other"},
  };
  ApiClient client(server_->baseUrl());
  for (const Case& c : cases) {
    server_->reset();
    // Resetting before each case keeps the previous case's fault from applying to this one.
    if (!c.fault.isEmpty()) server_->setFault("get_login_v3.php", c.fault);
    const ApiResponse r = QCoro::waitFor(
        client.getOneOff("get_login_v3.php", {{"u", "demo"}, {"s", c.password}}, c.timeoutMs));
    EXPECT_EQ(loginOutcome(r), c.expected) << c.name;
  }
}

// The echo endpoint returns the decoded query as [name, value] pairs. Comparing them shows that
// names and values holding &, #, + and spaces arrive unchanged and in order.
TEST_F(ApiClientTest, SpecialCharactersReachTheServerIntact) {
  ApiClient client(server_->baseUrl());
  const QString value = QString::fromUtf8(kSpecial);
  const ApiResponse echo =
      QCoro::waitFor(client.get("echo.php", {{"s", value}, {"chave & #", "x+y"}}));
  ASSERT_TRUE(echo.ok());
  const QJsonArray query = QJsonDocument::fromJson(echo.body).object().value("query").toArray();
  ASSERT_EQ(query.size(), 2);
  EXPECT_EQ(query[0].toArray()[0].toString(), "s");
  EXPECT_EQ(query[0].toArray()[1].toString(), value);
  EXPECT_EQ(query[1].toArray()[0].toString(), "chave & #");
  EXPECT_EQ(query[1].toArray()[1].toString(), "x+y");

  // And the login of a user whose name and password carry them is accepted.
  const ApiResponse login = QCoro::waitFor(
      client.getOneOff("get_login_v3.php", {{"u", QStringLiteral("joão silva")}, {"s", value}}));
  // Code 102 is the second account in users.json, which matches only if both the non-ASCII name
  // and the special password arrive intact.
  EXPECT_EQ(login.status, 200);
  EXPECT_EQ(loginOutcome(login), "ok:102");
}

// Message of the RepositoryException an answer becomes, or "other:" for any other failure.
QString outcome(ApiEndpoint endpoint, const ApiResponse& response) {
  // Only the RepositoryException message is returned. Failures that share a message but differ in
  // kind are told apart through ApiResponse::error in the tests.
  try {
    ApiErrors::objeto(endpoint, response);
    return QStringLiteral("ok");
  } catch (const RepositoryException& e) {
    return e.message();
  } catch (const std::exception&) {
    return QStringLiteral("other");
  }
}

// Both time-outs set here are shorter than the 4000 ms delay faults, so the delayed cases end as
// time-outs.
TEST_F(ApiClientTest, FailuresOfTheSharedClientAreToldApart) {
  ApiClient client(server_->baseUrl());
  client.setTimeouts(2000, 300);
  struct Case {
    const char* name;
    const char* endpoint;
    QString fault;
    ApiEndpoint api;
    ApiErrorKind kind;
    QString expected;
  };
  const Case cases[] = {
      // The client's own time-outs are transport failures, told with the transport's words.
      {"import time-out", "get_json_dados.php", "delay=4000", ApiEndpoint::dados,
       ApiErrorKind::timeout, "Erro ao buscar dados"},
      {"import status", "get_json_dados.php", "status=500", ApiEndpoint::dados,
       ApiErrorKind::httpStatus, "Erro ao buscar dados"},
      {"import not JSON", "get_json_dados.php", "nojson=1", ApiEndpoint::dados, ApiErrorKind::none,
       "Erro ao buscar dados"},
      {"import cut short", "get_json_dados.php", "abort=1", ApiEndpoint::dados,
       ApiErrorKind::transport, "Erro ao buscar dados"},
      {"online time-out", "get_pedido_online.php", "delay=4000", ApiEndpoint::pedidoOnline,
       ApiErrorKind::timeout, "Erro ao buscar faixa"},
      {"online status", "get_pedido_online.php", "status=503", ApiEndpoint::pedidoOnline,
       ApiErrorKind::httpStatus, "Erro ao buscar faixa"},
      {"send time-out", "post_json_pedidos.php", "delay=4000", ApiEndpoint::enviarPedido,
       ApiErrorKind::timeout, "Erro ao enviar pedido"},
      {"send not JSON", "post_json_pedidos.php", "nojson=1", ApiEndpoint::enviarPedido,
       ApiErrorKind::none, "Erro ao enviar pedido"},
      {"send answer not declared as JSON", "post_json_pedidos.php",
       "body=" + QString::fromLatin1(QUrl::toPercentEncoding(R"({"success":true})")),
       ApiEndpoint::enviarPedido, ApiErrorKind::none, "Erro ao enviar pedido"},
      {"stock status", "get_estoque.php", "status=500", ApiEndpoint::saldoEstoque,
       ApiErrorKind::httpStatus, "Erro ao buscar saldo"},
      {"stock time-out", "get_estoque.php", "delay=4000", ApiEndpoint::saldoEstoque,
       ApiErrorKind::timeout, "Erro ao buscar saldo"},
      {"stock not JSON", "get_estoque.php", "nojson=1", ApiEndpoint::saldoEstoque,
       ApiErrorKind::none, "other"},
  };
  for (const Case& c : cases) {
    server_->reset();
    server_->setFault(c.endpoint, c.fault);
    // One query holding the parameters of all four endpoints is sent to each of them.
    const QueryItems query{{"ie", "1"},
                           {"cv", "0042"},
                           {"codpro", "12"},
                           {"codigo_vendedor", "0042"},
                           {"id_empresa", "1"}};
    const QString path = QString::fromLatin1(c.endpoint);
    // The request method follows the endpoint: post_json endpoints get a JSON POST, the import
    // gets a form POST and the rest get a GET.
    const ApiResponse r = path.startsWith("post_json")
                              ? QCoro::waitFor(client.postJson(path, QJsonObject{}))
                          : path == "get_json_dados.php" ? QCoro::waitFor(client.post(path, query))
                                                         : QCoro::waitFor(client.get(path, query));
    // The kind and the message are checked separately because every failure of an endpoint yields
    // the same message. Only error records whether it was a status, a time-out or a cut
    // connection. A body that is not JSON keeps error none because the transfer itself succeeded;
    // for the stock endpoint it comes out as another exception, not the repository message.
    EXPECT_EQ(int(r.error), int(c.kind)) << c.name;
    EXPECT_EQ(outcome(c.api, r), c.expected) << c.name;
  }
}

// An empty or unparseable body gives an empty object, so contains() checks on it simply find
// nothing.
QJsonObject echoOf(const ApiResponse& response) {
  return QJsonDocument::fromJson(response.body).object();
}

TEST_F(ApiClientTest, NoCookieOrCredentialTravelsWithARequest) {
  // The shared client: a cookie set by one answer does not go back with later requests, which
  // may be made for another representative.
  ApiClient client(server_->baseUrl());
  // The fault makes the next echo answer set the cookie sessao=abc, once only (times=1). The later
  // GET and POST must not send it back.
  server_->setFault("echo.php", "cookie=sessao%3Dabc&times=1");
  ASSERT_TRUE(QCoro::waitFor(client.get("echo.php")).ok());
  for (const ApiResponse& later : {QCoro::waitFor(client.get("echo.php")),
                                   QCoro::waitFor(client.post("echo.php", {{"ie", "1"}}))}) {
    ASSERT_TRUE(later.ok());
    EXPECT_FALSE(echoOf(later).contains("cookie"))
        << echoOf(later).value("cookie").toString().toStdString();
  }

  // A one-off client: the cookie of an answer that redirects does not follow the redirect.
  server_->setFault("get_login_v3.php",
                    "cookie=sessao%3Dxyz&redirect=302&location=/apidados/echo.php&times=1");
  // Login answers once with a cookie and a 302 to the echo endpoint. The echoed request is the
  // redirected one, which shows whether the cookie was carried along.
  const ApiResponse redirected =
      QCoro::waitFor(client.getOneOff("get_login_v3.php", {{"u", "demo"}, {"s", "x"}}));
  ASSERT_TRUE(redirected.ok());
  EXPECT_EQ(echoOf(redirected).value("path").toString(), "/apidados/echo.php");
  EXPECT_FALSE(echoOf(redirected).contains("cookie"));

  // Credentials written into the server's address are not sent either, not even when an answer
  // asks for them.
  ApiClient withUser(server_->baseUrl().replace("http://", "http://rep:segredo@"));
  // The base address carries a user name and password. The echo must show no Authorization header
  // on a plain request, and none after a 401 either.
  const ApiResponse echo = QCoro::waitFor(withUser.get("echo.php"));
  ASSERT_TRUE(echo.ok());
  EXPECT_FALSE(echoOf(echo).contains("authorization"));
  server_->setFault("echo.php", "status=401&times=1");
  const ApiResponse challenged = QCoro::waitFor(withUser.get("echo.php"));
  EXPECT_EQ(challenged.status, 401);
  EXPECT_FALSE(echoOf(challenged).contains("authorization"));
}

TEST_F(ApiClientTest, AnAnswerStopsAtItsSizeOrItsDeadline) {
  ApiClient client(server_->baseUrl());
  // Each pair is a maximum body size and a deadline in milliseconds. Endless answers run into the
  // size and fail as transport errors; trickled ones run into the 1500 ms deadline and fail as
  // time-outs.
  client.setLimits(ApiClient::AnswerSize::small, {64 * 1024, 1500});
  client.setLimits(ApiClient::AnswerSize::large, {1024 * 1024, 1500});
  const ApiLimits oneOff{64 * 1024, 1500};
  // Via picks the call under test: a small-size GET, a large-size POST, the one-off login request,
  // or the static one-off URL call used for the postal code, which is given oneOff explicitly.
  enum class Via { small, large, login, cep };
  struct Case {
    const char* name;
    Via via;
    const char* endpoint;
    QString fault;
    ApiEndpoint api;
    ApiErrorKind kind;
    QString expected;
  };
  const Case cases[] = {
      {"import without end", Via::large, "get_json_dados.php", "endless=1", ApiEndpoint::dados,
       ApiErrorKind::transport, "Erro ao buscar dados"},
      {"import trickled", Via::large, "get_json_dados.php", "trickle=100", ApiEndpoint::dados,
       ApiErrorKind::timeout, "Erro ao buscar dados"},
      {"online number without end", Via::small, "get_pedido_online.php", "endless=1",
       ApiEndpoint::pedidoOnline, ApiErrorKind::transport, "Erro ao buscar faixa"},
      {"online number trickled", Via::small, "get_pedido_online.php", "trickle=100",
       ApiEndpoint::pedidoOnline, ApiErrorKind::timeout, "Erro ao buscar faixa"},
      {"stock without end", Via::small, "get_estoque.php", "endless=1", ApiEndpoint::saldoEstoque,
       ApiErrorKind::transport, "Erro ao buscar saldo"},
      {"login without end", Via::login, "get_login_v3.php", "endless=1", ApiEndpoint::login,
       ApiErrorKind::transport, "repository:Erro ao realizar login"},
      {"login trickled", Via::login, "get_login_v3.php", "trickle=100", ApiEndpoint::login,
       ApiErrorKind::timeout, "repository:Erro ao realizar login"},
      {"postal code without end", Via::cep, "viacep", "endless=1", ApiEndpoint::cep,
       ApiErrorKind::transport, "Erro ao buscar CEP"},
      {"postal code trickled", Via::cep, "viacep", "trickle=100", ApiEndpoint::cep,
       ApiErrorKind::timeout, "Erro ao buscar CEP"},
  };
  const QueryItems query{
      {"ie", "1"},         {"cv", "0042"}, {"codpro", "12"},   {"codigo_vendedor", "0042"},
      {"id_empresa", "1"}, {"u", "demo"},  {"s", "vendrix123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    server_->setFault(c.endpoint, c.fault);
    const QString path = QString::fromLatin1(c.endpoint);
    ApiResponse r;
    switch (c.via) {
      case Via::large:
        r = QCoro::waitFor(client.post(path, query, {}, {}, ApiClient::AnswerSize::large));
        break;
      case Via::small:
        r = QCoro::waitFor(client.get(path, query));
        break;
      case Via::login:
        r = QCoro::waitFor(client.getOneOff(path, query));
        break;
      case Via::cep:
        r = QCoro::waitFor(ApiClient::getUrlOneOff(
            ApiClient::buildUrl(server_->cepUrl(), "ws/01310100/json/", {}), 10000, oneOff));
        break;
    }
    EXPECT_EQ(int(r.error), int(c.kind));
    // In every case here the bytes that arrived before the limit or deadline are discarded, not
    // handed on.
    EXPECT_TRUE(r.body.isEmpty()) << r.body.size();
    EXPECT_EQ(c.via == Via::login ? loginOutcome(r) : outcome(c.api, r), c.expected);
  }

  // An answer that declares a length above the limit is refused before it is read; one within
  // the limit is read whole.
  server_->reset();
  // The normal import answer is larger than 1024 bytes, as the last check shows, so this limit
  // refuses it. Restoring ApiLimits::large() lets the same request through whole.
  client.setLimits(ApiClient::AnswerSize::large, {1024, 0});
  const ApiResponse declared = QCoro::waitFor(
      client.post("get_json_dados.php", query, {}, {}, ApiClient::AnswerSize::large));
  EXPECT_EQ(declared.error, ApiErrorKind::transport);
  EXPECT_TRUE(declared.body.isEmpty());
  client.setLimits(ApiClient::AnswerSize::large, ApiLimits::large());
  const ApiResponse whole = QCoro::waitFor(
      client.post("get_json_dados.php", query, {}, {}, ApiClient::AnswerSize::large));
  EXPECT_TRUE(whole.ok());
  EXPECT_GT(whole.body.size(), 1024);
}

// The import's answer goes to a file as it arrives, on the client's own thread: the file holds
// exactly the body, the limits hold as for an answer kept in memory, and a file that refuses a
// write (a full disk) fails the request instead of handing on half an answer.
TEST_F(ApiClientTest, ALargeAnswerIsWrittenToItsFileAsItArrives) {
  ApiClient client(server_->baseUrl());
  const QueryItems query{{"ie", "1"}, {"cv", "0042"}};
  // The answer kept in memory is the reference that the streamed file must match byte for byte.
  const ApiResponse emMemoria = QCoro::waitFor(
      client.post("get_json_dados.php", query, {}, {}, ApiClient::AnswerSize::large));
  ASSERT_TRUE(emMemoria.ok());
  QTemporaryDir dir;
  int n = 0;
  // Each call creates a new numbered file opened for reading and writing, so no case sees bytes
  // from an earlier one. postToFile takes the file as a shared_ptr.
  auto novoArquivo = [&] {
    auto file = std::make_shared<QFile>(dir.filePath(QString::number(++n)));
    EXPECT_TRUE(file->open(QIODevice::ReadWrite));
    return file;
  };
  // Rewinds before reading, because the same handle was just written to.
  auto conteudo = [](QFile& file) {
    file.seek(0);
    return file.readAll();
  };

  std::shared_ptr<QFile> file = novoArquivo();
  const ApiResponse r = QCoro::waitFor(client.postToFile("get_json_dados.php", query, file));
  EXPECT_TRUE(r.ok()) << r.errorString.toStdString();
  EXPECT_TRUE(r.declaredJson());
  // When streaming, the body goes only to the file, while declaredJson still reports the answer's
  // content type.
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_TRUE(conteudo(*file) == emMemoria.body);

  struct Case {
    const char* name;
    QString fault;
    ApiLimits limits;
    ApiErrorKind kind;
  };
  const Case cases[] = {
      {"without end", "endless=1", {1024 * 1024, 10000}, ApiErrorKind::transport},
      {"trickled past its deadline", "trickle=100", {1024 * 1024, 1500}, ApiErrorKind::timeout},
      {"declared length past the limit", {}, {1024, 0}, ApiErrorKind::transport},
      {"cut halfway", "abort=1", ApiLimits::large(), ApiErrorKind::transport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->reset();
    if (!c.fault.isEmpty()) server_->setFault("get_json_dados.php", c.fault);
    client.setLimits(ApiClient::AnswerSize::large, c.limits);
    file = novoArquivo();
    const ApiResponse falha = QCoro::waitFor(client.postToFile("get_json_dados.php", query, file));
    EXPECT_EQ(int(falha.error), int(c.kind));
    EXPECT_EQ(outcome(ApiEndpoint::dados, falha), "Erro ao buscar dados");
    // Even on failure the file holds no more than maxBodyBytes, so an endless answer stops being
    // written at the limit.
    EXPECT_LE(file->size(), c.limits.maxBodyBytes);
  }

  server_->reset();
  client.setLimits(ApiClient::AnswerSize::large, ApiLimits::large());
  file = novoArquivo();
  ApiResponse cheio;
  {
    // The braces end limite right after the request, so the checks and later tests run without the
    // 16 KiB cap. The write must fail, and the request must report a transport error whose text
    // contains "gravar".
    const FileSizeLimit limite(16 * 1024);
    ASSERT_TRUE(limite.ok());
    cheio = QCoro::waitFor(client.postToFile("get_json_dados.php", query, file));
  }
  EXPECT_EQ(cheio.error, ApiErrorKind::transport);
  EXPECT_TRUE(cheio.errorString.contains("gravar")) << cheio.errorString.toStdString();
  EXPECT_EQ(outcome(ApiEndpoint::dados, cheio), "Erro ao buscar dados");
}

// What objetoAsync() makes of an answer, told as outcome() tells objeto()'s; `members` gets the
// size of the object read.
QString outcomeAsync(ApiEndpoint endpoint, const ApiResponse& response, qsizetype* members) {
  // The coroutine writes out and members through references, and waitFor drives it to completion
  // before out is returned. members is left alone unless an object was read.
  QString out;
  auto read = [&]() -> QCoro::Task<void> {
    try {
      *members = (co_await ApiErrors::objetoAsync(endpoint, response)).size();
      out = QStringLiteral("ok");
    } catch (const RepositoryException& e) {
      out = e.message();
    } catch (const std::exception&) {
      out = QStringLiteral("other");
    }
  };
  QCoro::waitFor(read());
  return out;
}

// The same hand-built answers go through objetoAsync and objeto, which must agree. big is a flat
// JSON object of 20000 string members, with a comma before every member but the first.
TEST_F(ApiClientTest, LargeAnswersAreReadAwayFromTheWindowAsSmallOnesAreReadInPlace) {
  // Large enough to be read on a worker thread.
  QByteArray big = "{";
  for (int i = 0; i < 20000; ++i)
    big += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":\"valor\"";
  big += '}';
  struct Case {
    const char* name;
    ApiEndpoint endpoint;
    QByteArray body;
    QString expected;
    qsizetype members;
  };
  // Cutting the last byte, wrapping the object in an array and prefixing HTML all make the body
  // fail. On the login endpoint the HTML body comes out as another exception rather than the
  // repository message.
  const Case cases[] = {
      {"small object", ApiEndpoint::pedidoOnline, R"({"proximo_pedido":"7"})", "ok", 1},
      {"large object", ApiEndpoint::pedidoOnline, big, "ok", 20000},
      {"large, cut short", ApiEndpoint::pedidoOnline, big.chopped(1), "Erro ao buscar faixa", 0},
      {"large array", ApiEndpoint::pedidoOnline, "[" + big + "]", "Erro ao buscar faixa", 0},
      {"large login that is not JSON", ApiEndpoint::login, "<html>" + big, "other", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApiResponse r;
    // A hand-built 200 JSON answer, so that only the body decides the outcome.
    r.status = 200;
    r.body = c.body;
    r.contentType = "application/json";
    qsizetype members = 0;
    EXPECT_EQ(outcomeAsync(c.endpoint, r, &members), c.expected);
    EXPECT_EQ(members, c.members);
    EXPECT_EQ(outcome(c.endpoint, r), c.expected);
  }
}

// Listening on a free port and then closing it leaves a port with nothing behind it. The
// connection is refused, and the error must be transport, not timeout.
TEST_F(ApiClientTest, NoServerIsATransportFailureNotATimeOut) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  ApiClient client(QStringLiteral("http://127.0.0.1:%1/apidados/").arg(closedPort));
  const ApiResponse r = QCoro::waitFor(client.post("get_json_dados.php", {{"ie", "1"}}));
  EXPECT_EQ(r.error, ApiErrorKind::transport);
  EXPECT_EQ(outcome(ApiEndpoint::dados, r), "Erro ao buscar dados");
}

// The postal code is fetched with an absolute URL and a 10000 ms time-out rather than through the
// client's base address. A 500 from that endpoint gives the CEP error message.
TEST_F(ApiClientTest, PostalCodeAndStockAnswersAreRead) {
  ApiClient client(server_->baseUrl());
  const ApiResponse cep = QCoro::waitFor(ApiClient::getUrlOneOff(
      ApiClient::buildUrl(server_->cepUrl(), "ws/01310100/json/", {}), 10000));
  const QJsonObject endereco = ApiErrors::objeto(ApiEndpoint::cep, cep);
  EXPECT_EQ(endereco.value("localidade").toString(), QStringLiteral("São Paulo"));

  server_->setFault("viacep", "status=500");
  const ApiResponse failed = QCoro::waitFor(ApiClient::getUrlOneOff(
      ApiClient::buildUrl(server_->cepUrl(), "ws/01310100/json/", {}), 10000));
  EXPECT_EQ(outcome(ApiEndpoint::cep, failed), "Erro ao buscar CEP");

  const ApiResponse saldo =
      QCoro::waitFor(client.get("get_estoque.php", {{"ie", "1"}, {"codpro", "12"}}));
  // The stock result is an array whose first entry repeats the product code asked for and carries
  // a non-empty balance.
  const QJsonObject first =
      ApiErrors::objeto(ApiEndpoint::saldoEstoque, saldo).value("result").toArray()[0].toObject();
  EXPECT_EQ(first.value("codigo_produto").toString(), "12");
  EXPECT_FALSE(first.value("saldo").toString().isEmpty());
}

// The header is a fixed-width, pipe-separated order line sent in standard Base64, while the items
// are sent in the URL-safe alphabet. The server must decode both back to the same text.
TEST_F(ApiClientTest, OrderUploadIsDecodedAndKeptByTheServer) {
  ApiClient client(server_->baseUrl());
  const QString header = QStringLiteral(
      "001234|12345678000195|31012024|31012024|2359|0|0         |"
      "30/60/90 D|          |N|N|TAB01|000|000|0042");
  // Bytes whose Base64 differs between the two alphabets ("+/" against "-_").
  const QByteArray items = QStringLiteral(
                               "001234|00000123|000006|0012,50|PROMO     |0042|"
                               "0000,00000 ÿ?>")
                               .toUtf8();
  QJsonObject body{{"idempresa", "1"},
                   {"codvendedor", "0042"},
                   {"pedido", "001234"},
                   {"recpedid", QString::fromLatin1(header.toUtf8().toBase64())},
                   {"recclien", ""},
                   {"recitens", QString::fromLatin1(items.toBase64(QByteArray::Base64UrlEncoding))},
                   {"recobs", ""},
                   {"receep", ""}};
  const QJsonObject answer = ApiErrors::objeto(
      ApiEndpoint::enviarPedido, QCoro::waitFor(client.postJson("post_json_pedidos.php", body)));
  EXPECT_EQ(answer.value("success"), QJsonValue(true));

  const QJsonArray received = server_->pedidos();
  ASSERT_FALSE(received.isEmpty());
  const QJsonObject last = received.last().toObject();
  EXPECT_EQ(last.value("recpedid").toString(), header);
  EXPECT_EQ(last.value("recitens").toString().toUtf8(), items);
  // The server also writes each received order to a file named after its order number in the
  // pedidos folder.
  EXPECT_FALSE(QDir(dir_->filePath("pedidos")).entryList({"pedido_001234_*.txt"}).isEmpty());

  // With refuse=1 the server still answers with JSON, so objeto succeeds and the refusal shows
  // only as success false.
  server_->setFault("post_json_pedidos.php", "refuse=1");
  const QJsonObject refused = ApiErrors::objeto(
      ApiEndpoint::enviarPedido, QCoro::waitFor(client.postJson("post_json_pedidos.php", body)));
  EXPECT_EQ(refused.value("success"), QJsonValue(false));
}

// Photos are fetched by absolute URL from the server root. error is httpStatus only for a failing
// status, so an HTML page served with 200 counts as success and only the leading bytes reveal it.
TEST_F(ApiClientTest, PhotosComeAsJpegPngPageOrNothing) {
  struct Case {
    const char* file;
    ApiErrorKind kind;
    QByteArray start;  // first bytes of the body
  };
  const Case cases[] = {
      {"p1_hq.jpg", ApiErrorKind::none, "\xFF\xD8"},  // JPEG
      {"p3_hq.jpg", ApiErrorKind::httpStatus, "<"},   // only as PNG
      {"p3_hq.png", ApiErrorKind::none, "\x89PNG"},
      {"p5_hq.jpg", ApiErrorKind::none, "<"},        // an HTML page with status 200
      {"p7_hq.jpg", ApiErrorKind::httpStatus, "<"},  // missing
      {"p7_hq.png", ApiErrorKind::httpStatus, "<"},
  };
  for (const Case& c : cases) {
    const ApiResponse r = QCoro::waitFor(ApiClient::getUrlOneOff(
        ApiClient::buildUrl(server_->rootUrl(), QStringLiteral("/public/fotos/") + c.file, {})));
    EXPECT_EQ(r.error, c.kind) << c.file;
    EXPECT_TRUE(r.body.startsWith(c.start)) << c.file;
  }
}

}  // namespace
