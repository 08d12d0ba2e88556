#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "local/database_helper.h"
#include "local/row_table.h"

// The customers of the local database and their open receivables.
class ClientesRepository {
 public:
  virtual ~ClientesRepository() = default;

  // Every customer whose CODCLI, nome or cpf_cnpj contains `search` (SQLite LIKE: ASCII letters
  // in any case, "%" and "_" as wildcards; the document as stored), in table order; every
  // customer for an empty text. Throws RepositoryException("Erro ao buscar clientes").
  virtual QCoro::Task<RowTable> findAllClientes(QString search) = 0;

  // The receivables (titulos) of the customer with the document `cnpj`, in table order; none for
  // an empty document. Throws RepositoryException("Erro ao buscar titulos").
  virtual QCoro::Task<QList<Row>> findTitulosClienteByCnpj(QString cnpj) = 0;
  // A new order of the customer `codcli` on this machine (not sent, pending, the default price
  // table of PARAMETR), read back with the customer's nome, cpf_cnpj and DESC01 (as ST). Throws
  // when it cannot be made; an order that cannot be read back with its customer is removed again
  // (nobody could list or open it).
  virtual QCoro::Task<Row> criarPedido(QVariant codcli) = 0;
};
