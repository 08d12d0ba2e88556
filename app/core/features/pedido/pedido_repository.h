#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "pedido/servidor_pedidos.h"
#include "util/cancel_token.h"

// Orders: the upload and the online number on the company server (ServidorPedidos), the
// postal-code lookup, and the order list of the local database.
class PedidoRepository : public ServidorPedidos {
 public:
  // The postal-code service's answer for the digits of `cep`, through a client of its own with
  // 10-second time-outs, the whole lookup included. Throws RepositoryException("Erro ao buscar
  // CEP") when the request fails or `cancelar` ends it, std::runtime_error when the answer is not
  // a JSON object.
  virtual QCoro::Task<QJsonObject> buscarCep(QString cep, QPointer<CancelToken> cancelar = {}) = 0;

  // The orders kept on this machine that were not removed, newest first, with the customer's
  // nome, cpf_cnpj and DESC01 (as ST); with `search`, those whose customer name or tax number
  // contains it (taken literally: "%" and "_" are not wildcards). An order whose customer is no
  // longer in CLIENTES is listed too, with those three NULL (found by its customer code).
  virtual QCoro::Task<QList<QVariantMap>> findAllPedidos(QString search) = 0;
};
