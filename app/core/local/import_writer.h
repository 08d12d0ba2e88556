#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "local/import_payload.h"
#include "local/representante_base.h"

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
  // SQLite refuses; ImportacaoCanceladaException when `cancel` is set between two statements.
  // Answers the number of rows inserted.
  static qint64 inserir(SqliteConnection& connection, const QString& tabela,
                        const QByteArray& valor, QStringList colunas = {},
                        const std::atomic_bool* cancel = nullptr);

  // The whole replacement of the imported tables, in one transaction: every key must name a
  // table of the schema (else TabelaDesconhecidaException, before anything is touched); the
  // tables are emptied in payload order and refilled in the same order. A key naming a table of
  // the representative's own orders (Schema::doRepresentante) is skipped and logged: the
  // company's data never replaces orders made on this machine. "PRODUTOS" in one of its
  // two known layouts is the exception the import tolerates: a failure there is logged and
  // leaves the products empty. Any other failure, or `cancel` set, rolls everything back and
  // throws. `tabelaConcluida(i)` is called after the i-th table (from 0) has been refilled.
  // When TITULOS or CLIENTES were replaced, the receivables list kept in the file
  // (ListaTitulos) is written again before the commit. The file's record of whose it is becomes
  // `representante`, the session's that fetched the data.
  static void substituir(SqliteConnection& connection, const ImportPayload& payload,
                         const std::atomic_bool& cancel,
                         const std::function<void(int)>& tabelaConcluida,
                         const RepresentanteBase::Registro& representante);
};
