/*
 * Reads every row of resumo. A failure is logged under its own label and rethrown as
 * RepositoryException carrying the screen's message.
 */
#include "features/venda/vendas_repository_impl.h"

#include <exception>

#include "exceptions/repository_exception.h"
#include "local/database_helper.h"
#include "util/diagnostic_log.h"

QCoro::Task<RowTable> VendasRepositoryImpl::findResumoVenda() {
  const QString sql = QStringLiteral("select * from resumo");
  try {
    co_return co_await DatabaseHelper::instance().queryTable(sql);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao ler RESUMO"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar os resumos"));
}
