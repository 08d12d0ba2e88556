#pragma once

#include <QString>

#include "local/sqlite_statement.h"

struct sqlite3;

// One open SQLite database file (RAII over sqlite3*). Owned and used by the database thread only.
class SqliteConnection {
 public:
  // Opens `path` for reading and writing, creating the file when missing.
  explicit SqliteConnection(const QString& path);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const QString& path() const { return path_; }
  // `path` as sqlite3_open_v2 takes it: UTF-8 on every system (on Windows QFile::encodeName
  // would give the ANSI code page, and a profile folder such as "C:\Users\João" would not open).
  static QByteArray fileName(const QString& path);
  sqlite3* handle() const { return db_; }

  // Runs one or more statements without parameters (schema, transactions, pragmas).
  void exec(const QString& sql);
  // One statement with its values bound, stepped to its end.
  void exec(const QString& sql, const QVariantList& args);
  // Every row of one statement with its values bound.
  QList<Row> rows(const QString& sql, const QVariantList& args = {});
  // The first row of one statement with its values bound; an empty row when there is none.
  Row first(const QString& sql, const QVariantList& args = {});
  // Prepares exactly one statement.
  SqliteStatement prepare(const QString& sql);

  qint64 lastInsertRowId() const;
  int changes() const;
  bool inTransaction() const;

  // The write-ahead log for this connection's commits, each one synced to the disk before it
  // returns: one disk sync per commit instead of the rollback journal's three or four. The mode
  // is kept in the file. While the file is open its log and the log's index (-wal, -shm) are
  // beside it; when the last connection closes, the log is played into the file and both are
  // removed, so a closed database is one file that can be copied, moved or kept aside alone.
  // False (and the rollback journal kept) where the file system cannot share the log's index.
  bool useWriteAheadLog();

  // PRAGMA user_version: the schema version kept in the file header.
  int userVersion();
  void setUserVersion(int version);

 private:
  QString path_;
  sqlite3* db_ = nullptr;
};
