/*
 * Reads the receivables from the local database. An empty search returns the ListaTitulos list.
 * Any other text runs a join with clientes, filtered by LIKE on CNPJ, name and TOTAL. Any
 * std::exception is logged and replaced by RepositoryException.
 */
#include "features/titulo/titulos_repository_impl.h"

#include <QVariantList>
#include <exception>

#include "exceptions/repository_exception.h"
#include "local/database_helper.h"
#include "local/lista_titulos.h"
#include "local/sql_like.h"
#include "util/diagnostic_log.h"

QCoro::Task<RowTable> TitulosRepositoryImpl::findTitulosByCNPJ(QString search) {
  try {
    if (search.isEmpty()) {
      // The whole list: the one the last import kept, or worked out now (ListaTitulos).
      auto listar = [](SqliteConnection& c) { return ListaTitulos::ler(c); };
      co_return co_await DatabaseHelper::instance().run(std::move(listar));
    }
    const QString sql = QStringLiteral(
        "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
        "t.TOTAL, t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on "
        "c.cpf_cnpj = t.cnpj where (t.CNPJ like ? escape '\\' or c.nome like ? escape '\\' or "
        "t.TOTAL like ? escape '\\')");
    // One pattern fills all three placeholders and is matched with the backslash escape the query
    // declares.
    const QString padrao = SqlLike::contains(search);
    const QVariantList args = {padrao, padrao, padrao};
    co_return co_await DatabaseHelper::instance().queryTable(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar os Titulos"), QString::fromUtf8(e.what()));
  }
  // Reached only after a caught exception, so the caller sees one message whatever failed.
  throw RepositoryException(QStringLiteral("Erro ao buscar os Titulos"));
}
