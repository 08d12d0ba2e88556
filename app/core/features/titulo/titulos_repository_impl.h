/*
 * Declares the local-database implementation of TitulosRepository.
 */
#pragma once

#include "features/titulo/titulos_repository.h"

class TitulosRepositoryImpl : public TitulosRepository {
 public:
  QCoro::Task<RowTable> findTitulosByCNPJ(QString search) override;
};
