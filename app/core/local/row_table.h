#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

struct sqlite3_stmt;

// The rows of one query kept compactly, for lists that can hold a hundred thousand of them: the
// column names once, and every value's UTF-8 bytes packed in one buffer. A value becomes a
// QString only when it is read (a list reads the rows it draws), so the memory is about the
// size of the data itself instead of a map per row. Immutable and cheap to copy (shared).
class RowTable {
 public:
  RowTable();

  qsizetype size() const;
  bool isEmpty() const { return size() == 0; }
  const QStringList& columns() const;
  // The index of the column named `name` as the query wrote it (letter case ignored when no
  // exact match); -1 when there is none.
  int columnIndex(const QString& name) const;

  // A value: its text, or a null QVariant for NULL (as DatabaseHelper's rows).
  QVariant value(qsizetype row, int column) const;
  // The text of the value of `column` in `row`; empty for NULL or an unknown column.
  QString text(qsizetype row, const QString& column) const;
  // The whole row as DatabaseHelper gives rows (column -> value).
  QVariantMap row(qsizetype row) const;
  QList<QVariantMap> toRows() const;

  // Same rows and values (the same shared data compares equal at once).
  bool operator==(const RowTable& other) const;

  // Collects the rows of a statement on the database thread.
  class Builder {
   public:
    explicit Builder(const QStringList& columns);
    // Appends the current row of `statement` (stepped, with as many columns as the builder).
    void appendFrom(sqlite3_stmt* statement);
    // Appends a row of values (texts or null), for rows that do not come from a statement.
    void append(const QVariantList& values);
    // Appends one value of the current row (UTF-8 text, or NULL when `utf8` is null); a row is
    // as many values as the builder has columns.
    void appendValue(const char* utf8, qsizetype size);
    RowTable finish();

   private:
    std::shared_ptr<struct RowTableData> d_;
  };

 private:
  explicit RowTable(std::shared_ptr<const struct RowTableData> d);
  std::shared_ptr<const struct RowTableData> d_;
};
