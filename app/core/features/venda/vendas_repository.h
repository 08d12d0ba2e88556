#pragma once

#include <qcoro/qcorotask.h>

#include "local/row_table.h"

// The sales summary of the last data import, from the local database.
class VendasRepository {
 public:
  virtual ~VendasRepository() = default;

  // Every row of RESUMO, in the database's order. Throws RepositoryException.
  virtual QCoro::Task<RowTable> findResumoVenda() = 0;
};
