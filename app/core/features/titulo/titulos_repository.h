#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "local/row_table.h"

// The receivables of the last data import, from the local database.
class TitulosRepository {
 public:
  virtual ~TitulosRepository() = default;

  // The receivables whose tax number belongs to a customer, each with CNPJ, PEDIDO, MODVENDA,
  // PARCELA, VENCIMENTO, EMISSAO, TOTAL, VENDEDOR, DESC and the customer's nome, in the
  // database's order. A non-empty `search` keeps those whose CNPJ, nome or TOTAL contains it
  // (letter case ignored for unaccented letters only). Throws RepositoryException.
  virtual QCoro::Task<RowTable> findTitulosByCNPJ(QString search) = 0;
};
