#include "repositories/clientes/clientes_repository_impl.h"

#include <exception>

#include "exceptions/repository_exception.h"
#include "local/sql_like.h"
#include "util/diagnostic_log.h"

namespace {

// queryAllRows's statement shape. Read through queryTable, which reports a failing statement
// instead of answering an empty list: a database that cannot be read must not look like a
// representative without customers.
QString selectDistinct(const QString& columns, const QString& table, const QString& where) {
  return QStringLiteral("SELECT DISTINCT ") + columns + QStringLiteral(" FROM ") + table +
         QStringLiteral(" WHERE 1=1 ") + where + u' ';
}

}  // namespace

QCoro::Task<RowTable> ClientesRepositoryImpl::findAllClientes(QString search) {
  QString where;
  QVariantList args;
  if (!search.isEmpty()) {
    // The typed text is only ever a bound value, and is matched as typed.
    where = QStringLiteral(
        "and (CODCLI like ? escape '\\' or nome like ? escape '\\' or cpf_cnpj like ? "
        "escape '\\')");
    const QString padrao = SqlLike::contains(search);
    args = {padrao, padrao, padrao};
  }
  const QString sql = selectDistinct(QStringLiteral("*"), QStringLiteral("clientes"), where);
  try {
    co_return co_await DatabaseHelper::instance().queryTable(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar clientes"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar clientes"));
}

QCoro::Task<QList<Row>> ClientesRepositoryImpl::findTitulosClienteByCnpj(QString cnpj) {
  // A customer without a document has no receivables of its own; reading the table without a
  // restriction would hand it every other customer's.
  if (cnpj.isEmpty()) co_return QList<Row>{};
  const QString sql = selectDistinct(
      QStringLiteral("t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO,  t.EMISSAO, t.TOTAL, "
                     "t.VENDEDOR, t.DESC"),
      QStringLiteral("titulos t"), QStringLiteral("and t.CNPJ = ?"));
  const QVariantList args{cnpj};
  try {
    const RowTable rows = co_await DatabaseHelper::instance().queryTable(sql, args);
    co_return rows.toRows();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar titulos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar titulos"));
}
