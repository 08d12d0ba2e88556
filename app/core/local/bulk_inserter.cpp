/*
 * Checks that every row has the same number of values, then inserts the rows in batches of
 * multi-row statements inside one savepoint. The batches are committed together only after every
 * statement ran.
 */
#include "local/bulk_inserter.h"

#include "local/database_helper.h"
#include "local/schema.h"
#include "local/sql_texto.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"

namespace {

void bindRows(SqliteStatement& st, const QList<QVariantList>& rows, qsizetype first,
              qsizetype count) {
  int index = 1;
  for (qsizetype r = first; r < first + count; ++r) {
    // Parameters are numbered from 1 across all rows in order, so one row's values follow the
    // previous row's.
    for (const QVariant& v : rows.at(r)) st.bind(index++, v);
  }
}

}  // namespace

qint64 BulkInserter::inserir(SqliteConnection& connection, const QString& table,
                             const QList<QVariantList>& rows, QStringList columns) {
  if (rows.isEmpty()) return 0;
  if (columns.isEmpty()) {
    if (const Schema::Tabela* t = Schema::tabela(table)) columns = t->colunas;
  }
  // With no column list, the first row sets the width that every other row must match.
  const qsizetype width = columns.isEmpty() ? rows.first().size() : columns.size();
  if (width == 0) throw DatabaseException("Inserção sem colunas na tabela " + table.toStdString());
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (rows.at(r).size() != width) {
      throw DatabaseException(QStringLiteral("Linha %1 de %2 tem %3 valores; esperados %4")
                                  .arg(r + 1)
                                  .arg(table)
                                  .arg(rows.at(r).size())
                                  .arg(width)
                                  .toStdString());
    }
  }

  // Example: width 10 gives 3276 rows per statement; 7000 rows make 2 full statements and a rest
  // of 448. A width above kMaxValues still gets 1 row per statement.
  const qsizetype perStatement = std::max<qsizetype>(1, kMaxValues / width);
  const qsizetype full = rows.size() / perStatement;
  const qsizetype rest = rows.size() % perStatement;

  SqliteSavepoint sp(connection, QStringLiteral("insert_table"));
  if (full > 0) {
    SqliteStatement st =
        connection.prepare(SqlTexto::insertVarias(table, columns, perStatement, width));
    for (qsizetype b = 0; b < full; ++b) {
      bindRows(st, rows, b * perStatement, perStatement);
      st.run();
      // Reset lets the same prepared statement take the next batch's bindings.
      st.reset();
    }
  }
  if (rest > 0) {
    SqliteStatement st = connection.prepare(SqlTexto::insertVarias(table, columns, rest, width));
    bindRows(st, rows, full * perStatement, rest);
    st.run();
  }
  sp.commit();
  // This is the row id from the last statement run, which holds the final row.
  return connection.lastInsertRowId();
}
