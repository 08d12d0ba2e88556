#pragma once

#include <QString>

#include "local/sqlite_connection.h"

// All-or-nothing scope on the database thread. A savepoint opens a transaction when none is open
// and nests inside the caller's transaction otherwise, so the work is atomic either way.
// Without commit() the destructor undoes everything done since construction.
class SqliteSavepoint {
 public:
  SqliteSavepoint(SqliteConnection& connection, const QString& name)
      : connection_(connection), name_(name) {
    connection_.exec(QStringLiteral("SAVEPOINT ") + name_);
  }
  ~SqliteSavepoint() {
    if (done_) return;
    try {
      connection_.exec(QStringLiteral("ROLLBACK TO ") + name_ + QStringLiteral("; RELEASE ") +
                       name_);
    } catch (...) {
      // The connection may already have rolled the transaction back itself (e.g. disk full).
    }
  }
  SqliteSavepoint(const SqliteSavepoint&) = delete;
  SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

  void commit() {
    connection_.exec(QStringLiteral("RELEASE ") + name_);
    done_ = true;
  }

 private:
  SqliteConnection& connection_;
  QString name_;
  bool done_ = false;
};
