/*
 * Answers the settings screen's queries through the shared database helper, one SQL statement
 * awaited per operation. Single-row reads return the first row the helper gives, and the code list
 * takes the first column of every row.
 */
#include "features/configuracao/configuracao_repository_impl.h"

#include "local/database_helper.h"

QCoro::Task<QVariantMap> ConfiguracaoRepositoryImpl::findConfiguracao() {
  const QString sql = QStringLiteral("select * from PARAMETR");
  co_return co_await DatabaseHelper::instance().queryFirstSelect(sql);
}

QCoro::Task<QVariantMap> ConfiguracaoRepositoryImpl::findFaixa() {
  const QString sql = QStringLiteral("select inicio,fim from FAIXAS");
  co_return co_await DatabaseHelper::instance().queryFirstSelect(sql);
}

QCoro::Task<QStringList> ConfiguracaoRepositoryImpl::findCodigosProdutos() {
  const QString sql = QStringLiteral("SELECT DISTINCT codigo FROM PRODUTOS");
  const RowTable linhas = co_await DatabaseHelper::instance().queryTable(sql);
  QStringList codigos;
  codigos.reserve(linhas.size());
  for (qsizetype i = 0; i < linhas.size(); ++i) codigos.append(linhas.value(i, 0).toString());
  co_return codigos;
}

QCoro::Task<int> ConfiguracaoRepositoryImpl::contarNaoEnviados() {
  // coalesce turns a null situacao into '', so an order that was never marked still counts. A
  // plain comparison with NULL would yield NULL and drop that row.
  const QString sql = QStringLiteral(
      "SELECT count(*) n FROM pedidos WHERE envio = 'A' AND coalesce(situacao, '') <> 'X'");
  const Row row = co_await DatabaseHelper::instance().queryFirstSelect(sql);
  co_return row.value(QStringLiteral("n")).toInt();
}
