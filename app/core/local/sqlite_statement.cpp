/*
 * Wraps one prepared SQLite statement. The constructor prepares exactly one statement, bindAll
 * binds a list of values to its positional parameters and keeps them alive, step and run drive it,
 * and value and row turn the current row into Qt types. Column names and the row's key order are
 * computed once per statement and cached, and row also keeps the previous row's decoded texts.
 * SQLite errors become DatabaseException with SQLite's message, and the destructor finalizes the
 * statement.
 */
#include "local/sqlite_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "local/database_helper.h"

namespace {
// A null QString has no storage; SQLite would read a null pointer as SQL NULL.
const char16_t kEmpty[] = u"";
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray text = sql.toUtf8();
  const char* tail = nullptr;
  // tail points past the first statement; stmt_ stays null when the text holds only whitespace or
  // comments.
  const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) fail(rc, "preparar");
  if (!stmt_) throw DatabaseException("Comando SQL vazio");
  // One statement per call: a second one hidden after ';' is refused, not silently dropped.
  for (; tail && *tail; ++tail) {
    // Only semicolons and whitespace may follow, so "SELECT 1; " passes while a second statement
    // throws after the first is finalized.
    if (*tail != ';' && !QChar::isSpace(uchar(*tail))) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw DatabaseException("Mais de um comando SQL em uma chamada");
    }
  }
}

SqliteStatement::~SqliteStatement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The moved-from object holds no statement, so its destructor finalizes nothing; anteriores_ and
// brutos_ start empty and are rebuilt on the first row().
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_),
      stmt_(other.stmt_),
      names_(std::move(other.names_)),
      ordem_(std::move(other.ordem_)),
      held_(std::move(other.held_)) {
  other.stmt_ = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement being replaced is finalized first so that it is not leaked.
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    names_ = std::move(other.names_);
    ordem_ = std::move(other.ordem_);
    held_ = std::move(other.held_);
    other.stmt_ = nullptr;
  }
  return *this;
}

int SqliteStatement::parameterCount() const {
  return sqlite3_bind_parameter_count(stmt_);
}

void SqliteStatement::bind(int index, const QVariant& value) {
  int rc;
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case QMetaType::QString: {
      const QString& s = *static_cast<const QString*>(value.constData());
      // With SQLITE_STATIC SQLite reads the string in place, so it must outlive the run, which is
      // why bindAll keeps it in held_. The length is in bytes, two per UTF-16 unit.
      const void* data = s.isEmpty() ? static_cast<const void*>(kEmpty) : s.utf16();
      rc = sqlite3_bind_text16(stmt_, index, data, int(s.size() * 2), SQLITE_STATIC);
      break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      // Every integer type and bool go in as a 64-bit integer, with true as 1.
      rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
      break;
    case QMetaType::ULongLong:
      // An unsigned value above the largest qint64 does not fit SQLite's integer, so it is bound
      // as its decimal text, which SQLite copies.
      rc = value.toULongLong() > quint64(std::numeric_limits<qint64>::max())
               ? sqlite3_bind_text(stmt_, index, value.toString().toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT)
               : sqlite3_bind_int64(stmt_, index, value.toLongLong());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      rc = sqlite3_bind_double(stmt_, index, value.toDouble());
      break;
    case QMetaType::QByteArray: {
      const QByteArray& b = *static_cast<const QByteArray*>(value.constData());
      // An empty array still passes a non-null pointer, so it binds as a zero-length blob rather
      // than NULL.
      rc = sqlite3_bind_blob(stmt_, index, b.isEmpty() ? "" : b.constData(), int(b.size()),
                             SQLITE_STATIC);
      break;
    }
    // Any other type goes in as its toString text. SQLITE_TRANSIENT makes SQLite copy it, because
    // s dies at the end of this block.
    default: {
      const QString s = value.toString();
      rc = sqlite3_bind_text16(stmt_, index,
                               s.isEmpty() ? static_cast<const void*>(kEmpty) : s.utf16(),
                               int(s.size() * 2), SQLITE_TRANSIENT);
    }
  }
  if (rc != SQLITE_OK) fail(rc, "associar valor");
}

void SqliteStatement::bindAll(const QVariantList& values) {
  // The count must match exactly: a missing or extra value throws before anything is bound.
  if (values.size() != parameterCount()) {
    throw DatabaseException(QStringLiteral("Comando espera %1 valores, recebeu %2")
                                .arg(parameterCount())
                                .arg(values.size())
                                .toStdString());
  }
  held_ = values;  // text is bound without copying: keep it alive until the next bindAll
  for (int i = 0; i < held_.size(); ++i) bind(i + 1, held_.at(i));
}

// Answers true while a row is available and false once the statement is done; any other result
// throws.
bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Leave the statement ready for another run even after an error (the message survives reset).
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(stmt_);
  throw DatabaseException(
      QStringLiteral("Falha ao executar comando SQL: %1").arg(message).toStdString());
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
}

int SqliteStatement::columnCount() const {
  return sqlite3_column_count(stmt_);
}

QStringList SqliteStatement::columnNames() const {
  // Names are read once and cached in names_; a statement without columns re-reads them on each
  // call.
  if (names_.isEmpty()) {
    const int n = columnCount();
    names_.reserve(n);
    for (int i = 0; i < n; ++i) names_.append(QString::fromUtf8(sqlite3_column_name(stmt_, i)));
  }
  return names_;
}

QVariant SqliteStatement::value(int column) const {
  // Integers and floats also come back as text, because SQLite converts them, so every value that
  // is not NULL or a blob is a QString.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      return QByteArray(data, sqlite3_column_bytes(stmt_, column));
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
  }
}

QVariantMap SqliteStatement::row() const {
  if (ordem_.isEmpty() && columnCount() > 0) {
    // Column indices in key order, so that each row's map is built by appending (a query with a
    // repeated name keeps its last column, as a map from name to value must).
    const QStringList names = columnNames();
    for (int i = 0; i < names.size(); ++i) {
      if (names.lastIndexOf(names.at(i)) == i) ordem_.append(i);
    }
    std::sort(ordem_.begin(), ordem_.end(),
              [&names](int a, int b) { return names.at(a) < names.at(b); });
  }
  if (anteriores_.size() != names_.size()) {
    anteriores_ = QList<QVariant>(names_.size());
    brutos_ = std::vector<std::string>(names_.size());
  }
  std::map<QString, QVariant> row;
  for (int i : ordem_) {
    if (sqlite3_column_type(stmt_, i) == SQLITE_TEXT) {
      // Imported tables repeat many texts row after row (city, state, flags, empty texts):
      // such a value shares the previous row's string instead of allocating its own.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      const size_t bytes = size_t(sqlite3_column_bytes(stmt_, i));
      std::string& bruto = brutos_[i];
      // Example: the city "Recife" on rows 1 and 2. Row 2 compares six bytes, finds them equal and
      // reuses row 1's QString.
      if (!anteriores_.at(i).isValid() || bruto.size() != bytes ||
          std::memcmp(bruto.data(), text, bytes) != 0) {
        bruto.assign(text, bytes);
        anteriores_[i] = QString::fromUtf8(text, qsizetype(bytes));
      }
      row.emplace_hint(row.end(), names_.at(i), anteriores_.at(i));
    } else {
      row.emplace_hint(row.end(), names_.at(i), value(i));
    }
  }
  return QVariantMap(std::move(row));
}

// Takes the message from the connection's last error, or from the result code alone when there is
// no connection, and always throws.
void SqliteStatement::fail(int rc, const char* what) const {
  const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  throw DatabaseException(QStringLiteral("Falha ao %1 comando SQL: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(message))
                              .toStdString());
}
