/*
 * Implements the settings screen's repository over the local SQL database, with one query per
 * operation.
 */
#pragma once

#include "features/configuracao/configuracao_repository.h"

class ConfiguracaoRepositoryImpl : public ConfiguracaoRepository {
 public:
  QCoro::Task<QVariantMap> findConfiguracao() override;
  QCoro::Task<QVariantMap> findFaixa() override;
  QCoro::Task<QStringList> findCodigosProdutos() override;
  QCoro::Task<int> contarNaoEnviados() override;
};
