#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include "rest_cliente/api_response.h"

// The company-server requests whose failures are told apart.
enum class ApiEndpoint {
  login,         // get_login_v3.php
  dados,         // get_json_dados.php (the data import)
  enviarPedido,  // post_json_pedidos.php
  pedidoOnline,  // get_pedido_online.php
  saldoEstoque,  // get_estoque.php
  cep,           // the postal-code service
};

// Turns failed answers into the failure each request reports, writing the same message to the
// diagnostic log (with the kind of failure, never the address).
//  - login: status 403 -> UnauthorizedException; any other transport failure or error status ->
//    RepositoryException("Erro ao realizar login");
//  - dados / enviarPedido / pedidoOnline / saldoEstoque / cep: a failed transport, an error
//    status and the client's own time-outs -> "Erro ao buscar dados" / "Erro ao enviar pedido" /
//    "Erro ao buscar faixa" / "Erro ao buscar saldo" / "Erro ao buscar CEP".
// The client's time-outs stay a kind of their own (ApiErrorKind::timeout) up to mensagem(): the
// "Tempo excedido ..." texts (mensagemTempo) belong to a time-out that the run time reports as
// such, which this client never produces.
// A body that is not what the request expects is a "body" failure: a RepositoryException with
// the request's message for dados, enviarPedido and pedidoOnline, a plain std::runtime_error
// (passed on to the caller's generic handling) for login, saldoEstoque and cep.
namespace ApiErrors {

// Throws when the request did not get an answer or got an error status.
void verificar(ApiEndpoint endpoint, const ApiResponse& response);
// verificar(), then the body as a JSON object (throwing a body failure otherwise). For dados
// and enviarPedido the answer must also be declared as JSON (Content-Type).
QJsonObject objeto(ApiEndpoint endpoint, const ApiResponse& response);
// objeto(), reading a body of more than a few kilobytes on a worker thread: the window goes on
// while megabytes of JSON are read.
QCoro::Task<QJsonObject> objetoAsync(ApiEndpoint endpoint, ApiResponse response);
// Throws the body failure of the request, logging `detalhe` with its message.
[[noreturn]] void falhaResposta(ApiEndpoint endpoint, const QString& detalhe);

// The message of a failed request of this kind.
QString mensagem(ApiEndpoint endpoint, ApiErrorKind kind);
// The messages, for callers that log or compare them.
QString mensagemTempo(ApiEndpoint endpoint);
QString mensagemTransporte(ApiEndpoint endpoint);
QString mensagemResposta(ApiEndpoint endpoint);

}  // namespace ApiErrors
