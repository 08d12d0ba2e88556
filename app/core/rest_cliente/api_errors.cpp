#include "rest_cliente/api_errors.h"

#include <qcoro/qcorofuture.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

#include "exceptions/repository_exception.h"
#include "exceptions/unauthorized_exception.h"
#include "util/diagnostic_log.h"

QString ApiErrors::mensagemTransporte(ApiEndpoint endpoint) {
  switch (endpoint) {
    case ApiEndpoint::login:
      return QStringLiteral("Erro ao realizar login");
    case ApiEndpoint::dados:
      return QStringLiteral("Erro ao buscar dados");
    case ApiEndpoint::enviarPedido:
      return QStringLiteral("Erro ao enviar pedido");
    case ApiEndpoint::pedidoOnline:
      return QStringLiteral("Erro ao buscar faixa");
    case ApiEndpoint::saldoEstoque:
      return QStringLiteral("Erro ao buscar saldo");
    case ApiEndpoint::cep:
      return QStringLiteral("Erro ao buscar CEP");
  }
  return {};
}

QString ApiErrors::mensagemTempo(ApiEndpoint endpoint) {
  switch (endpoint) {
    case ApiEndpoint::dados:
      return QStringLiteral("Tempo excedido ao buscar dados");
    case ApiEndpoint::enviarPedido:
    case ApiEndpoint::pedidoOnline:
      return QStringLiteral("Tempo excedido ao enviar os dados");
    default:
      return mensagemTransporte(endpoint);
  }
}

QString ApiErrors::mensagem(ApiEndpoint endpoint, ApiErrorKind kind) {
  switch (kind) {
    case ApiErrorKind::timeout:
      // The client's own connect, receive and total time-outs are failures of the transport.
      return mensagemTransporte(endpoint);
    case ApiErrorKind::none:
    case ApiErrorKind::httpStatus:
    case ApiErrorKind::transport:
      break;
  }
  return mensagemTransporte(endpoint);
}

QString ApiErrors::mensagemResposta(ApiEndpoint endpoint) {
  // A body that is not what the request expects is reported with the same words as a failed
  // transport: the user can only try again either way.
  return mensagemTransporte(endpoint);
}

void ApiErrors::verificar(ApiEndpoint endpoint, const ApiResponse& response) {
  if (response.ok()) return;
  if (endpoint == ApiEndpoint::login && response.error == ApiErrorKind::httpStatus &&
      response.status == 403) {
    DiagnosticLog::line(QStringLiteral("Permissão negada"));
    throw UnauthorizedException();
  }
  const QString message = mensagem(endpoint, response.error);
  DiagnosticLog::line(message, response.errorString);
  throw RepositoryException(message);
}

void ApiErrors::falhaResposta(ApiEndpoint endpoint, const QString& detalhe) {
  switch (endpoint) {
    case ApiEndpoint::enviarPedido:
      // The send logs its own wording for an unusable answer.
      DiagnosticLog::line(QStringLiteral("Erro ao enviar pedidos"), detalhe);
      throw RepositoryException(mensagemResposta(endpoint));
    case ApiEndpoint::dados:
    case ApiEndpoint::pedidoOnline:
      DiagnosticLog::line(mensagemResposta(endpoint), detalhe);
      throw RepositoryException(mensagemResposta(endpoint));
    default:
      DiagnosticLog::line(mensagemResposta(endpoint), detalhe);
      throw std::runtime_error(detalhe.toStdString());
  }
}

namespace {

// Bodies up to this size are read where they are asked for; a thread hop costs more.
constexpr qsizetype kReadInPlace = 64 * 1024;

struct Lido {
  QJsonDocument doc;
  QJsonParseError erro{};
};

Lido lerJson(const QByteArray& body) {
  Lido l;
  l.doc = QJsonDocument::fromJson(body, &l.erro);
  return l;
}

void verificarObjeto(ApiEndpoint endpoint, const ApiResponse& response) {
  ApiErrors::verificar(endpoint, response);
  // These two answers reach the application already decoded by the client, which only does
  // that for a body the server declares as JSON.
  if ((endpoint == ApiEndpoint::dados || endpoint == ApiEndpoint::enviarPedido) &&
      !response.declaredJson())
    ApiErrors::falhaResposta(endpoint, QStringLiteral("resposta não declarada como JSON"));
}

QJsonObject objetoLido(ApiEndpoint endpoint, const QJsonDocument& doc,
                       const QJsonParseError& parseError) {
  if (parseError.error != QJsonParseError::NoError)
    ApiErrors::falhaResposta(
        endpoint, QStringLiteral("resposta não é JSON (%1)").arg(parseError.errorString()));
  if (!doc.isObject())
    ApiErrors::falhaResposta(endpoint, QStringLiteral("resposta não é um objeto JSON"));
  return doc.object();
}

}  // namespace

QJsonObject ApiErrors::objeto(ApiEndpoint endpoint, const ApiResponse& response) {
  verificarObjeto(endpoint, response);
  const Lido lido = lerJson(response.body);
  return objetoLido(endpoint, lido.doc, lido.erro);
}

QCoro::Task<QJsonObject> ApiErrors::objetoAsync(ApiEndpoint endpoint, ApiResponse response) {
  verificarObjeto(endpoint, response);
  Lido lido;
  if (response.body.size() <= kReadInPlace) {
    lido = lerJson(response.body);
  } else {
    QFuture<Lido> futuro = QtConcurrent::run(lerJson, std::move(response.body));
    lido = co_await futuro;
  }
  co_return objetoLido(endpoint, lido.doc, lido.erro);
}
