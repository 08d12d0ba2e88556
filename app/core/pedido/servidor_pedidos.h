#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>

#include "model/corpo_pedido.h"

// What the send of an order asks of the company server: the upload and the online number. The
// orders' repository (PedidoRepository) answers both; the send knows no more of it than this.
class ServidorPedidos {
 public:
  virtual ~ServidorPedidos() = default;

  // POST post_json_pedidos.php with the body as JSON; the server's answer. Throws
  // RepositoryException("Erro ao enviar pedido") for every failure (no connection, error status,
  // the client's own time-outs, an answer too large, an answer that is not a JSON object declared
  // as JSON). The caller decides acceptance ("success" true).
  virtual QCoro::Task<QJsonObject> sendPedido(CorpoPedido corpo) = 0;

  // GET get_pedido_online.php for the session's representative and company; the answer, decoded
  // from its text. Throws RepositoryException("Erro ao buscar faixa") for any failure, the
  // client's own time-outs included.
  virtual QCoro::Task<QJsonObject> buscarFaixaOnline() = 0;
};
