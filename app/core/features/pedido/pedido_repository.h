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
  // RepositoryException("Erro ao enviar pedido") for every failure (no connection, error status,
  // the client's own time-outs, an answer too large, an answer that is not a JSON object declared
  // as JSON). The caller decides acceptance ("success" true).
  virtual QCoro::Task<QJsonObject> sendPedido(CorpoPedido corpo) = 0;

  // GET get_pedido_online.php for the session's representative and company; the answer, decoded
  // from its text. Throws RepositoryException("Erro ao buscar faixa") for any failure, the
  // client's own time-outs included.
  virtual QCoro::Task<QJsonObject> buscarFaixaOnline() = 0;

  // The postal-code service's answer for the digits of `cep`, through a client of its own with
  // 10-second time-outs. Throws RepositoryException("Erro ao buscar CEP") when the request fails,
  // std::runtime_error when the answer is not a JSON object.
  virtual QCoro::Task<QJsonObject> buscarCep(QString cep) = 0;

  // The orders kept on this machine that were not removed, newest first, with the customer's
  // nome, cpf_cnpj and DESC01 (as ST); with `search`, those whose customer name or tax number
  // contains it (taken literally: "%" and "_" are not wildcards). An order whose customer is no
  // longer in CLIENTES is listed too, with those three NULL (found by its customer code).
  virtual QCoro::Task<QList<QVariantMap>> findAllPedidos(QString search) = 0;
};
