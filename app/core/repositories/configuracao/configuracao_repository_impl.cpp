/*
 * Reads the settings range from FAIXAS, answering the first row that queryFirstSelect returns.
 */
#include "repositories/configuracao/configuracao_repository_impl.h"

#include "local/database_helper.h"

QCoro::Task<QVariantMap> ConfiguracaoRepositoryImpl::findFaixa() {
  const QString sql = QStringLiteral("select inicio,fim from FAIXAS");
  co_return co_await DatabaseHelper::instance().queryFirstSelect(sql);
}
