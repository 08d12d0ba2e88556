#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqliteConnection;

// Inserts many rows into one table on the database thread: multi-row INSERT statements of at
// most kMaxValues bound values each, the full-size statement prepared once and reused, the whole
// call atomic (its own transaction, or a savepoint inside the caller's open transaction).
//
// DatabaseHelper::insertTable uses it; bulk code already running on the database thread
// (DatabaseHelper::run) may call it directly.
class BulkInserter {
 public:
  // SQLite's default limit of bound values per statement on builds that keep it (Windows).
  static constexpr int kMaxValues = 32766;

  // `columns` empty: the table's columns of the schema (or, for a table outside the schema, as
  // many values per row as the first row has, with no column list). Every row must have one
  // value per column. Answers the row id of the last row inserted (0 when `rows` is empty).
  static qint64 inserir(SqliteConnection& connection, const QString& table,
                        const QList<QVariantList>& rows, QStringList columns = {});
};
