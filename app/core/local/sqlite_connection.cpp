#include "local/sqlite_connection.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "local/database_helper.h"
#include "util/private_files.h"

QByteArray SqliteConnection::fileName(const QString& path) {
  return QDir::toNativeSeparators(path).toUtf8();
}

SqliteConnection::SqliteConnection(const QString& path) : path_(path) {
  const QByteArray file = fileName(path);
  // The connection is confined to the database thread: no locking on every call.
  const int rc =
      sqlite3_open_v2(file.constData(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DatabaseException(QStringLiteral("Não foi possível abrir o banco local %1: %2")
                                .arg(path, message)
                                .toStdString());
  }
  // The file holds customers' tax numbers and receivables: its owner's alone, also when an
  // earlier version made it readable by all. SQLite gives its journal the same mode.
  if (QFileInfo(path).isFile()) PrivateFiles::restrict(path);
  sqlite3_extended_result_codes(db_, 1);
  // SQL stored in a file (a view, a trigger, an index expression, a column default) runs with
  // the rights of whoever opens it: with the schema untrusted, it cannot call the functions that
  // reach outside the database. A restored copy comes from a server; no file is trusted more.
  sqlite3_exec(db_, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
  // Another process (a backup copy, an inspection tool) may hold the file for a moment.
  sqlite3_busy_timeout(db_, 5000);
  // The long lists de-duplicate and sort (DISTINCT, ORDER BY) in temporary B-trees; kept in
  // memory instead of spilling to temporary files they take half the time (200,000 receivables:
  // about 20 MB while the list is built).
  sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
}

SqliteConnection::~SqliteConnection() {
  // close_v2 also rolls back an unfinished transaction; the last connection to a file in the
  // write-ahead log plays the log into it and removes the log and its index.
  if (db_) sqlite3_close_v2(db_);
}

bool SqliteConnection::useWriteAheadLog() {
  // FULL: the log is synced at every commit, so a commit that returned survives a crash or a
  // power cut (NORMAL would only sync at checkpoints).
  exec(QStringLiteral("PRAGMA synchronous = FULL"));
  SqliteStatement st = prepare(QStringLiteral("PRAGMA journal_mode = WAL"));
  const bool wal = st.step() && st.value(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0;
  if (wal) {
    // A large import leaves a large log behind; past a checkpoint it is cut back to this size.
    exec(QStringLiteral("PRAGMA journal_size_limit = 8388608"));
  }
  return wal;
}

void SqliteConnection::exec(const QString& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
    sqlite3_free(error);
    throw DatabaseException(
        QStringLiteral("Falha ao executar comando SQL: %1").arg(message).toStdString());
  }
}

void SqliteConnection::exec(const QString& sql, const QVariantList& args) {
  SqliteStatement st = prepare(sql);
  st.bindAll(args);
  st.run();
}

QList<Row> SqliteConnection::rows(const QString& sql, const QVariantList& args) {
  SqliteStatement st = prepare(sql);
  st.bindAll(args);
  QList<Row> result;
  while (st.step()) result.append(st.row());
  return result;
}

Row SqliteConnection::first(const QString& sql, const QVariantList& args) {
  SqliteStatement st = prepare(sql);
  st.bindAll(args);
  return st.step() ? st.row() : Row{};
}

SqliteStatement SqliteConnection::prepare(const QString& sql) {
  return SqliteStatement(db_, sql);
}

qint64 SqliteConnection::lastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}

int SqliteConnection::changes() const {
  return sqlite3_changes(db_);
}

bool SqliteConnection::inTransaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

int SqliteConnection::userVersion() {
  SqliteStatement st = prepare(QStringLiteral("PRAGMA user_version"));
  return st.step() ? st.value(0).toInt() : 0;
}

void SqliteConnection::setUserVersion(int version) {
  exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}
