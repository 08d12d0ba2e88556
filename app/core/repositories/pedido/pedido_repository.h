#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "pedido/corpo_pedido.h"

// Orders: the upload and the online number on the company server, the postal-code lookup, and
// the order list of the local database.
class PedidoRepository {
 public:
  virtual ~PedidoRepository() = default;

  // POST post_json_pedidos.php with the body as JSON; the server's answer. Throws
  // RepositoryException: "Tempo excedido ao enviar os dados" for a time-out reported as such,
  // "Erro ao enviar pedido" for every other failure (no connection, error status, an answer that
  // is not a JSON object declared as JSON). The caller decides acceptance ("success" true).
  virtual QCoro::Task<QJsonObject> sendPedido(CorpoPedido corpo) = 0;

  // GET get_pedido_online.php for the session's representative and company; the answer, decoded
  // from its text. Throws RepositoryException: "Tempo excedido ao enviar os dados" on a time-out,
  // "Erro ao buscar faixa" for anything else.
  virtual QCoro::Task<QJsonObject> buscarFaixaOnline() = 0;

  // The postal-code service's answer for the digits of `cep`, through a client of its own with
  // 10-second time-outs. Throws RepositoryException("Erro ao buscar CEP") when the request fails,
  // std::runtime_error when the answer is not a JSON object.
  virtual QCoro::Task<QJsonObject> buscarCep(QString cep) = 0;

  // The orders kept on this machine that were not removed, newest first, with the customer's
  // nome, cpf_cnpj and DESC01 (as ST); with `search`, those whose customer name or tax number
  // contains it (taken literally: "%" and "_" are not wildcards).
  virtual QCoro::Task<QList<QVariantMap>> findAllPedidos(QString search) = 0;
};
