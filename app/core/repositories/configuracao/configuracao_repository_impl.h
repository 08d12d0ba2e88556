/*
 * Implements the settings repository's range lookup against the local database.
 */
#pragma once

#include "repositories/configuracao/configuracao_repository.h"

class ConfiguracaoRepositoryImpl : public ConfiguracaoRepository {
 public:
  QCoro::Task<QVariantMap> findFaixa() override;
};
