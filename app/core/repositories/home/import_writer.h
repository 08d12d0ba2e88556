#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SqliteConnection;

// The database side of the data import, run on the database thread. The tuples are read
// straight from the payload's UTF-8 text and each value is bound from there (texts as UTF-8,
// numbers as numbers, NULL as NULL), in multi-row statements: no per-value copies, and nothing
// of the payload ever becomes SQL text.
class ImportWriter {
 public:
  // The column list "PRODUTOS" is inserted with, chosen by the raw text of its first tuple (up to
  // the first ")"): 8 pieces at "," -> the eight columns; else 7 pieces at ",'" -> the first
  // seven; else empty (whole rows in the table's column order).
  static QStringList colunasProdutos(const QByteArray& valor);

  // Inserts every tuple of `valor` (UTF-8) into `tabela` (a schema name), in `colunas` or, when
  // empty, in the table's columns. All or nothing (a savepoint inside the caller's
  // transaction). Throws TupleFormatException for a malformed value and DatabaseException when
  // SQLite refuses. Answers the number of rows inserted.
  static qint64 inserir(SqliteConnection& connection, const QString& tabela,
                        const QByteArray& valor, QStringList colunas = {});
};
