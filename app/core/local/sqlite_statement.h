#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A row as the database gives it: column name (letter case of the query) -> value (QString, or a
// null QVariant for NULL).
using Row = QVariantMap;

// One prepared statement (RAII over sqlite3_stmt). Used on the database thread only.
//
// Values are bound without copying where SQLite allows it: bindAll keeps its own reference to
// the values; a QString or QByteArray given to bind() must stay alive until the statement has
// been stepped and reset.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const QString& sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  int parameterCount() const;
  // Binds `value` to parameter `index` (1-based): null -> NULL, integers and booleans as integers,
  // floating point as real, byte arrays as blobs, everything else as text.
  void bind(int index, const QVariant& value);
  // Binds every value in order; their number must equal the statement's parameter count.
  void bindAll(const QVariantList& values);

  // Runs one step: true when a row is ready, false when the statement is done.
  bool step();
  // Steps until done (statements without result rows).
  void run();
  void reset();

  int columnCount() const;
  QStringList columnNames() const;
  // The current row: column name (as the query wrote it) -> text, or a null QVariant for NULL.
  Row row() const;
  QVariant value(int column) const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  [[noreturn]] void fail(int rc, const char* what) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  mutable QStringList names_;
  mutable QList<int> ordem_;
  mutable QList<QVariant> anteriores_;       // last text value of each column
  mutable std::vector<std::string> brutos_;  // its UTF-8 bytes
  QVariantList held_;
};
