#pragma once

#include "repositories/titulos/titulos_repository.h"

class TitulosRepositoryImpl : public TitulosRepository {
 public:
  QCoro::Task<RowTable> findTitulosByCNPJ(QString search) override;
};
