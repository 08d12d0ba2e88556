/*
 * Inserts a table's tuple text into SQLite in batches. TupleReader yields one row at a time, and
 * each row is checked against the column count. Rows are gathered into a batch and handed to
 * BulkInserter, inside one savepoint committed after the last batch. colunasProdutos picks the
 * product table's columns from the shape of its first tuple.
 */
#include "repositories/home/import_writer.h"

#include <QList>
#include <QVariantList>

#include "local/bulk_inserter.h"
#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "repositories/home/tuple_reader.h"

QStringList ImportWriter::colunasProdutos(const QString& valor) {
  const qsizetype fecha = valor.indexOf(u')');
  const QString primeira = fecha < 0 ? valor : valor.left(fecha);
  // Pieces are counted at raw commas, so a comma inside a quoted text changes the count.
  if (primeira.split(u',').size() == 8) {
    return {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4", "undcons"};
  }
  if (primeira.split(QStringLiteral(",'")).size() == 7) {
    return {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4"};
  }
  return {};
}

qint64 ImportWriter::inserir(SqliteConnection& connection, const QString& tabela,
                             const QString& valor, QStringList colunas) {
  if (colunas.isEmpty()) colunas = DatabaseHelper::colunas(tabela);
  if (colunas.isEmpty()) throw DatabaseException("tabela desconhecida: " + tabela.toStdString());
  const qsizetype largura = colunas.size();
  // Whole multi-row statements per batch: the inserter prepares its statement once per call.
  const qsizetype porLote = std::max<qsizetype>(1, BulkInserter::kMaxValues / largura) * 8;

  SqliteSavepoint savepoint(connection, QStringLiteral("importar_tabela"));
  TupleReader reader(valor);
  QList<QVariantList> lote;
  lote.reserve(porLote);
  QVariantList linha;
  qint64 total = 0;
  while (reader.next(linha)) {
    // The tuple number counts from 1 across batches: the rows already inserted plus those waiting
    // in lote.
    if (linha.size() != largura) {
      throw TupleFormatException(QStringLiteral("a tupla %1 tem %2 valores; esperados %3")
                                     .arg(total + lote.size() + 1)
                                     .arg(linha.size())
                                     .arg(largura)
                                     .toStdString());
    }
    lote.append(std::move(linha));
    // linha was moved from, so it is reset and reserved for the next row.
    linha = QVariantList();
    linha.reserve(largura);
    if (lote.size() == porLote) {
      BulkInserter::inserir(connection, tabela, lote, colunas);
      total += lote.size();
      lote.clear();
    }
  }
  if (!lote.isEmpty()) {
    BulkInserter::inserir(connection, tabela, lote, colunas);
    total += lote.size();
  }
  savepoint.commit();
  return total;
}
