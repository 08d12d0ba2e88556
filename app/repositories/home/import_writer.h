#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// The database side of the data import, run on the database thread: reads a table's tuples and
// inserts them as bound values, a batch at a time, so a big table never sits in memory whole.
class ImportWriter {
 public:
  // The column list "PRODUTOS" is inserted with, chosen by the raw text of its first tuple (up to
  // the first ")"): 8 pieces at "," -> the eight columns; else 7 pieces at ",'" -> the first
  // seven; else empty (whole rows in the table's column order).
  static QStringList colunasProdutos(const QString& valor);

  // Inserts every tuple of `valor` into `tabela` (a schema name), in `colunas` or, when empty,
  // in the table's columns. All or nothing (a savepoint inside the caller's transaction).
  // Throws TupleFormatException for a malformed value and DatabaseException when SQLite refuses.
  // Answers the number of rows inserted.
  static qint64 inserir(SqliteConnection& connection, const QString& tabela, const QString& valor,
                        QStringList colunas = {});
};
