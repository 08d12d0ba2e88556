/*
 * Declares the local-database implementation of VendasRepository.
 */
#pragma once

#include "features/venda/vendas_repository.h"

class VendasRepositoryImpl : public VendasRepository {
 public:
  QCoro::Task<RowTable> findResumoVenda() override;
};
