#pragma once

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "exceptions/database_exception.h"
#include "local/import_payload.h"
#include "local/row_table.h"
#include "local/sqlite_connection.h"

class QObject;

enum class RestauracaoBD : int;  // backup/backup_bd.h

// The one access object of the representative's local database. The connection lives on one
// database thread; every operation is awaited from the GUI thread and resumes there.
class DatabaseHelper {
 public:
  static DatabaseHelper& instance();

  // Opens (creating or upgrading) the database of the session, if not open. The file belongs to
  // the session that logged in: the first operation after a login (or after the program starts
  // with a stored session) takes the e-mail of the session record, and every operation works on
  // that file until logout, also when the settings screen changes the record's e-mail meanwhile
  // (the new e-mail's file is opened from the next login on). A session without an e-mail has no
  // database (DatabaseException), and another representative's login opens that
  // representative's own file.
  QCoro::Task<void> database();
  // Drops the cached connection (logout) and lets the next operation take the e-mail of the
  // session record again. Long work still running for the old session (the data import) is told
  // to stop at once and rolls back on its own connection before the connection goes.
  QCoro::Task<void> fecharConexao();
  // A representative has just logged in: the next operation takes the e-mail of the session
  // record, as after fecharConexao().
  void iniciarSessao();
  // Full path of the file the operations work on (the one `database()` opens).
  QString caminhoBase() const;
  // Full path of the database file of `email` (`email` + ".db" in the documents folder). Throws
  // InvalidDatabaseNameException when the e-mail cannot name a file there, DatabaseException
  // when there is no documents folder.
  static QString caminhoDoUsuario(const QString& email);
  // The one rule for what may name a database file: a non-empty e-mail that, with ".db", names a
  // file directly inside the documents folder. Dots inside a name ("joao..silva@empresa.com.br")
  // are ordinary characters; separators, ":" and control characters are not.
  static bool usuarioNomeiaArquivo(const QString& email);

  QCoro::Task<qint64> insert(const QString& table, const QVariantMap& values);
  // Inserts whole rows (values in the table's column order, or in `columns` when given) as
  // bound parameters, in multi-row statements, inside one transaction unless one is open.
  QCoro::Task<qint64> insertTable(const QString& table, QList<QVariantList> rows,
                                  QStringList columns = {});
  QCoro::Task<int> update(const QVariantMap& values);
  QCoro::Task<int> updateQuery(const QString& sql, const QVariantList& args = {});
  // SELECT DISTINCT <columns> FROM <table> WHERE 1=1 <where> <orderBy>; a database error is
  // logged and gives no rows.
  QCoro::Task<QList<Row>> queryAllRows(const QString& table, const QStringList& columns = {},
                                       const QString& where = {}, const QString& orderBy = {},
                                       const QVariantList& whereArgs = {});
  // Every row of one statement. Throws DatabaseException when the database refuses it: a read
  // that failed must not pass for "nothing there".
  QCoro::Task<QList<Row>> queryRows(const QString& sql, const QVariantList& args = {});
  // The rows of a query kept compactly, for lists of many thousands of rows (RowTable). Throws
  // DatabaseException when the database refuses the query.
  QCoro::Task<RowTable> queryTable(const QString& sql, const QVariantList& args = {});
  // queryAllRows's statement (SELECT DISTINCT ... WHERE 1=1 <where> <orderBy>) as a RowTable;
  // like queryAllRows, a database error is logged and gives no rows.
  QCoro::Task<RowTable> queryAllRowsTable(const QString& table, const QStringList& columns = {},
                                          const QString& where = {}, const QString& orderBy = {},
                                          const QVariantList& whereArgs = {});
  QCoro::Task<Row> queryFirstSelect(const QString& sql, const QVariantList& args = {});
  QCoro::Task<std::optional<int>> queryRowCount(const QVariantList& args);
  QCoro::Task<int> deleteAll(const QString& table);
  QCoro::Task<int> deleteCustom(const QString& table, const QString& where,
                                const QVariantList& args);
  // Removes the database file `fileName` of the documents folder with its side files (closing the
  // cached connection first). True when there was a file to remove; false when there was none.
  // Throws InvalidDatabaseNameException for a name outside the folder, DatabaseDeletionException
  // when the file is there but could not be removed.
  QCoro::Task<bool> deleteBase(const QString& fileName);
  QString gerarIdLocal();

  // The next order number, or a text beginning with "ERRO:"; the first number at or above
  // `inicio` that no order uses. (Defined beside the numbering, which is the order domain's:
  // pedido/numeracao_database_helper.cpp.)
  QCoro::Task<QString> buscarFaixa();
  QCoro::Task<QString> findNextAvailableId(qint64 inicio);
  // The products other orders bought together with the product added last to order `idPedido`:
  // the five codes most often found in the other orders that hold that product, less the product
  // itself, in table order. No rows when the order has no items.
  QCoro::Task<RowTable> obterMixProdutos(QString idPedido);

  // The data import's replacement of the imported tables (ImportWriter::substituir), in one
  // transaction on the database thread. `tabelaConcluida(i)` runs on `context`'s thread after
  // the i-th table, unless `context` is gone. Throws TabelaDesconhecidaException,
  // TupleFormatException, DatabaseException, or ImportacaoCanceladaException when the session
  // ended (logout) midway; in every failure nothing of the import stays.
  QCoro::Task<void> importarTabelas(ImportPayload payload, QObject* context,
                                    std::function<void(int)> tabelaConcluida);

  // Backup of the session's database on the installation's FTP server (backup/backup_bd.h, where
  // BackupBD documents each step): sends a consistent copy, true when it arrived whole.
  QCoro::Task<bool> backupBD();
  // The session file's unsent orders (envio "A", situacao not "X") with the customer's nome.
  QCoro::Task<QList<Row>> pedidosNaoEnviados();
  // Replaces the session's file by the server's copy (BackupBD::restaurar: the copy checked,
  // the orders' sending state carried over, the replaced file kept aside); refused while unsent
  // orders exist unless `confirmadoDuasVezes`.
  QCoro::Task<RestauracaoBD> restaurarBackupBD(bool confirmadoDuasVezes = false);

  // Runs `work()` on the database thread after closing the cached connection, without opening
  // another: for work on the database file itself (replacing it with a restored copy), which no
  // other operation may see half done. The next operation opens the session's file again.
  // Answers what `work` returns; what it throws reaches the awaiting coroutine.
  template <typename F>
  QCoro::Task<std::invoke_result_t<F&>> runWithoutConnection(F work);

  // Runs `work(connection)` on the database thread with the open connection (for bulk work that
  // must not cross threads row by row, and for several statements that must run as one unit: a
  // transaction begun inside `work` must end inside it). Answers what `work` returns, with its
  // own type; what it throws reaches the awaiting coroutine:
  //
  //   auto ler = [id](SqliteConnection& c) { return c.rows(sql, {id}); };
  //   const QList<Row> linhas = co_await DatabaseHelper::instance().run(std::move(ler));
  //
  // (the lambda is a named local: g++ 12 destroys a lambda written inside co_await twice).
  // Inside `work`, BulkInserter::inserir (local/bulk_inserter.h) is insertTable's own bulk path.
  template <typename F>
  QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>> run(F work);

  // Names of the tables of the schema, in creation order.
  static const QStringList& tabelas();
  // Columns of a table of the schema (letter case ignored for the lookup); empty when unknown.
  static QStringList colunas(const QString& table);

 private:
  DatabaseHelper();
  ~DatabaseHelper();

  // Where run()'s result waits for the awaiting thread (nothing for work without a result).
  template <typename R>
  using Slot = std::conditional_t<std::is_void_v<R>, std::monostate, std::optional<R>>;
  // Start `job` on the database thread with the session's connection / with none; the future
  // gives what `job` threw (null when it ended normally).
  QFuture<std::exception_ptr> startWithConnection(std::function<void(SqliteConnection&)> job);
  QFuture<std::exception_ptr> startWithoutConnection(std::function<void()> job);

  struct Impl;
  std::unique_ptr<Impl> d;
};

template <typename F>
QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>> DatabaseHelper::run(F work) {
  using R = std::invoke_result_t<F&, SqliteConnection&>;
  // Shared, so that a move-only `work` fits in the type-erased job and the result outlives it.
  auto fn = std::make_shared<F>(std::move(work));
  auto slot = std::make_shared<Slot<R>>();
  std::function<void(SqliteConnection&)> job = [fn, slot](SqliteConnection& c) {
    if constexpr (std::is_void_v<R>) {
      (*fn)(c);
    } else {
      slot->emplace((*fn)(c));
    }
  };
  QFuture<std::exception_ptr> future = startWithConnection(std::move(job));
  const std::exception_ptr error = co_await future;
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<R>) co_return std::move(**slot);
}

template <typename F>
QCoro::Task<std::invoke_result_t<F&>> DatabaseHelper::runWithoutConnection(F work) {
  using R = std::invoke_result_t<F&>;
  auto fn = std::make_shared<F>(std::move(work));
  auto slot = std::make_shared<Slot<R>>();
  std::function<void()> job = [fn, slot] {
    if constexpr (std::is_void_v<R>) {
      (*fn)();
    } else {
      slot->emplace((*fn)());
    }
  };
  QFuture<std::exception_ptr> future = startWithoutConnection(std::move(job));
  const std::exception_ptr error = co_await future;
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<R>) co_return std::move(**slot);
}
