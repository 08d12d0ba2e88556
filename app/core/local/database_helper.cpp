#include "local/database_helper.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>
#include <mutex>
#include <type_traits>
#include <variant>

#include "exceptions/database_deletion_exception.h"
#include "exceptions/invalid_database_name_exception.h"
#include "local/arquivo_base.h"
#include "local/box.h"
#include "local/bulk_inserter.h"
#include "local/import_writer.h"
#include "local/representante_base.h"
#include "local/schema.h"
#include "local/sessao.h"
#include "local/sql_texto.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_statement.h"
#include "util/clock.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"

// The numbering belongs to the order domain; buscarFaixa and findNextAvailableId hand over to it.

namespace {

template <typename R>
struct Outcome {
  std::conditional_t<std::is_void_v<R>, std::monostate, std::optional<R>> value;
  std::exception_ptr error;
};

}  // namespace

struct DatabaseHelper::Impl {
  Impl() {
    // One thread that never expires: the connection is always used from the same thread and
    // operations run one after another in the order they were asked for.
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
  }
  ~Impl() {
    for (const auto& stop : running) stop->store(true);
    pool.waitForDone();
    connection.reset();
  }

  // The file the session works on, or why it cannot be opened. Read on the GUI thread (session
  // record, folders) when an operation is asked for, and handed to the database thread with it:
  // an operation always works on the file of the session that asked for it.
  struct Target {
    QString path;
    QString error;
    // The session's representative, written into the file when it is created and at each import.
    RepresentanteBase::Registro representante;
  };
  // The first operation of a session binds it to the e-mail of the session record; the binding
  // lasts until logout (or the next login), so that editing the e-mail in the settings does not
  // move the open session to another representative's file.
  Target currentTarget(bool bind) {
    try {
      const QString email = Util::AUTH().email.value_or(QString());
      // Without a representative there is no file to work on: never ".db".
      if (email.isEmpty()) return {{}, QStringLiteral("Nenhum representante conectado")};
      const QString dono = boundEmail.value_or(email);
      const QString path = ArquivoBase::doEmail(dono);
      if (bind) boundEmail = dono;
      const AuthModel& auth = Util::AUTH();
      return {path,
              {},
              {auth.codigo.value_or(QString()), auth.id_empresa.value_or(QString()), dono, {}}};
    } catch (const std::exception& e) {
      return {{}, QString::fromUtf8(e.what())};
    }
  }

  // Database thread: the connection of `target`, opening (and creating or upgrading) it when
  // there is none, or when the one open belongs to another representative's file.
  SqliteConnection& open(const Target& target) {
    if (!target.error.isEmpty()) throw DatabaseException(target.error.toStdString());
    if (connection && connectionPath != target.path) connection.reset();
    if (!connection) {
      const bool novo = !QFileInfo(target.path).isFile();
      auto opened = std::make_unique<SqliteConnection>(target.path);
      // The session's own connection commits at one disk sync each (an order's number, its
      // outbox entry and the server's acceptance are each durable before the next step).
      if (!opened->useWriteAheadLog())
        DiagnosticLog::line(QStringLiteral("Banco local sem log antecipado"), target.path);
      Schema::preparar(*opened);
      // A new file is the session's representative's from the start; an existing one learns it
      // at its next import.
      if (novo) RepresentanteBase::gravar(*opened, target.representante);
      connection = std::move(opened);
      connectionPath = target.path;
    }
    return *connection;
  }

  // Starts `fn()` on the database thread. Deliberately not a coroutine itself: g++ 12 destroys
  // some by-value coroutine arguments twice, so callers keep the future in a local and await it.
  template <typename F>
  QFuture<Outcome<std::invoke_result_t<F>>> onDatabaseThread(F fn) {
    using R = std::invoke_result_t<F>;
    return QtConcurrent::run(&pool, [fn = std::move(fn)]() mutable {
      Outcome<R> r;
      try {
        if constexpr (std::is_void_v<R>) {
          fn();
        } else {
          r.value = fn();
        }
      } catch (...) {
        r.error = std::current_exception();
      }
      return r;
    });
  }

  // Starts `fn(connection)` on the database thread with the current session's connection.
  template <typename F>
  auto withConnection(F fn) {
    return onDatabaseThread([this, target = currentTarget(true), fn = std::move(fn)]() mutable {
      return fn(open(target));
    });
  }

  // The awaited outcome: its value, or its exception rethrown on the awaiting thread.
  template <typename R>
  static R unwrap(Outcome<R> r) {
    if (r.error) std::rethrow_exception(r.error);
    if constexpr (!std::is_void_v<R>) return std::move(*r.value);
  }

  QThreadPool pool;
  std::optional<QString> boundEmail;             // GUI thread only
  std::unique_ptr<SqliteConnection> connection;  // database thread only
  QString connectionPath;                        // database thread only
  // Stop flags of the long work under way (the data import), set when the connection is dropped
  // (logout): such work stops at its next check and undoes what it did. GUI thread only.
  QList<std::shared_ptr<std::atomic_bool>> running;

  std::mutex idMutex;
  qint64 lastIdMs = 0;
};

DatabaseHelper& DatabaseHelper::instance() {
  static DatabaseHelper helper;
  return helper;
}

DatabaseHelper::DatabaseHelper() : d(std::make_unique<Impl>()) {}
DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::caminhoBase() const {
  return d->currentTarget(false).path;
}

QString DatabaseHelper::caminhoDoUsuario(const QString& email) {
  return ArquivoBase::doEmail(email);
}

bool DatabaseHelper::usuarioNomeiaArquivo(const QString& email) {
  return ArquivoBase::emailNomeiaArquivo(email);
}

void DatabaseHelper::iniciarSessao() {
  d->boundEmail.reset();
}

QCoro::Task<void> DatabaseHelper::database() {
  auto futuro = d->withConnection([](SqliteConnection&) {});
  Impl::unwrap(co_await futuro);
}

QCoro::Task<void> DatabaseHelper::fecharConexao() {
  // Said at once, before anything is awaited: work still running for the old session sees it at
  // its next check, rolls back on its own connection, and only then is the connection dropped.
  for (const auto& stop : d->running) stop->store(true);
  d->boundEmail.reset();
  auto futuro = d->onDatabaseThread([this] {
    d->connection.reset();
    d->connectionPath.clear();
  });
  Impl::unwrap(co_await futuro);
}

QFuture<std::exception_ptr> DatabaseHelper::startWithoutConnection(std::function<void()> job) {
  // Its own catch: the caller's task rethrows the exception on the awaiting thread.
  return QtConcurrent::run(&d->pool, [this, job = std::move(job)]() -> std::exception_ptr {
    try {
      d->connection.reset();
      d->connectionPath.clear();
      job();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  });
}

QFuture<std::exception_ptr> DatabaseHelper::startWithConnection(
    std::function<void(SqliteConnection&)> job) {
  return QtConcurrent::run(
      &d->pool,
      [this, target = d->currentTarget(true), job = std::move(job)]() -> std::exception_ptr {
        try {
          job(d->open(target));
        } catch (...) {
          return std::current_exception();
        }
        return nullptr;
      });
}

QCoro::Task<qint64> DatabaseHelper::insert(const QString& table, const QVariantMap& values) {
  QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + SqlTexto::identificador(table);
  QVariantList args;
  if (values.isEmpty()) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList cols, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      cols.append(SqlTexto::identificador(it.key()));
      marks.append(QStringLiteral("?"));
      args.append(it.value());
    }
    sql += " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ')';
  }
  auto futuro = d->withConnection([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    st.run();
    return c.lastInsertRowId();
  });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<qint64> DatabaseHelper::insertTable(const QString& table, QList<QVariantList> rows,
                                                QStringList columns) {
  auto futuro = d->withConnection(
      [table, rows = std::move(rows), columns = std::move(columns)](SqliteConnection& c) {
        return BulkInserter::inserir(c, table, rows, columns);
      });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<int> DatabaseHelper::update(const QVariantMap& values) {
  if (!values.contains(QStringLiteral("id"))) throw DatabaseException("Atualização sem id");
  QStringList sets;
  QVariantList args;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    sets.append(SqlTexto::identificador(it.key()) + QStringLiteral(" = ?"));
    args.append(it.value());
  }
  args.append(values.value(QStringLiteral("id")));
  const QString sql = QStringLiteral("UPDATE pedidos SET ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE id = ?");
  co_return co_await updateQuery(sql, args);
}

QCoro::Task<int> DatabaseHelper::updateQuery(const QString& sql, const QVariantList& args) {
  auto futuro = d->withConnection([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    st.run();
    return c.changes();
  });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<QList<Row>> DatabaseHelper::queryAllRows(const QString& table,
                                                     const QStringList& columns,
                                                     const QString& where, const QString& orderBy,
                                                     const QVariantList& whereArgs) {
  const QString sql = QStringLiteral("SELECT DISTINCT ") +
                      (columns.isEmpty() ? QStringLiteral("*") : columns.join(',')) +
                      QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 1=1 ") + where +
                      ' ' + orderBy;
  try {
    co_return co_await queryRows(sql, whereArgs);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro na consulta ao banco local"),
                        QString::fromUtf8(e.what()));
  }
  co_return QList<Row>{};
}

QCoro::Task<QList<Row>> DatabaseHelper::queryRows(const QString& sql, const QVariantList& args) {
  auto futuro =
      d->withConnection([sql, args](SqliteConnection& c) { return c.rows(sql, args); });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<RowTable> DatabaseHelper::queryTable(const QString& sql, const QVariantList& args) {
  auto futuro = d->withConnection([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    RowTable::Builder rows(st.columnNames());
    while (st.step()) rows.appendFrom(st.handle());
    return rows.finish();
  });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<RowTable> DatabaseHelper::queryAllRowsTable(const QString& table,
                                                        const QStringList& columns,
                                                        const QString& where,
                                                        const QString& orderBy,
                                                        const QVariantList& whereArgs) {
  const QString sql = QStringLiteral("SELECT DISTINCT ") +
                      (columns.isEmpty() ? QStringLiteral("*") : columns.join(',')) +
                      QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 1=1 ") + where +
                      ' ' + orderBy;
  try {
    co_return co_await queryTable(sql, whereArgs);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro na consulta ao banco local"),
                        QString::fromUtf8(e.what()));
  }
  co_return RowTable{};
}

QCoro::Task<Row> DatabaseHelper::queryFirstSelect(const QString& sql, const QVariantList& args) {
  auto futuro =
      d->withConnection([sql, args](SqliteConnection& c) { return c.first(sql, args); });
  co_return Impl::unwrap(co_await futuro);
}

QCoro::Task<std::optional<int>> DatabaseHelper::queryRowCount(const QVariantList& args) {
  const QString sql = QStringLiteral(
      "SELECT COUNT(*) qtde FROM pedidos_itens where cod_produto = ? and id_pedido = ?");
  const Row row = co_await queryFirstSelect(sql, args);
  const QVariant qtde = row.value(QStringLiteral("qtde"));
  if (qtde.isNull()) co_return std::nullopt;
  co_return qtde.toInt();
}

QCoro::Task<int> DatabaseHelper::deleteAll(const QString& table) {
  const QString sql = QStringLiteral("DELETE FROM ") + SqlTexto::identificador(table);
  co_return co_await updateQuery(sql);
}

QCoro::Task<int> DatabaseHelper::deleteCustom(const QString& table, const QString& where,
                                              const QVariantList& args) {
  const QString sql = QStringLiteral("DELETE FROM ") + SqlTexto::identificador(table) +
                      QStringLiteral(" WHERE ") + where;
  co_return co_await updateQuery(sql, args);
}

QCoro::Task<bool> DatabaseHelper::deleteBase(const QString& fileName) {
  const QString caminho = ArquivoBase::caminho(fileName);
  auto futuro = d->onDatabaseThread([this, caminho] {
    if (!QFileInfo(caminho).isFile()) return false;
    // The cached connection is emptied whenever a database file goes, and closed before its
    // own file is removed.
    d->connection.reset();
    d->connectionPath.clear();
    QString erro;
    if (!ArquivoBase::remover(caminho, &erro)) throw DatabaseDeletionException(erro.toStdString());
    return true;
  });
  co_return Impl::unwrap(co_await futuro);
}

QString DatabaseHelper::gerarIdLocal() {
  qint64 ms = Clock::now().toMSecsSinceEpoch();
  {
    // Two orders created in the same millisecond would share an id and merge: take the next one.
    std::lock_guard lock(d->idMutex);
    if (ms <= d->lastIdMs) ms = d->lastIdMs + 1;
    d->lastIdMs = ms;
  }
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QCoro::Task<RowTable> DatabaseHelper::obterMixProdutos(QString idPedido) {
  // The order id is bound, not spliced: it reaches here from route arguments. dt_lan only holds
  // the minute, so items added within one minute tie on it: the row inserted last breaks the tie.
  const QString ultimo = QStringLiteral(
      "    SELECT cod_produto\n    FROM pedidos_itens\n    WHERE id_pedido = ?\n"
      "    ORDER BY dt_lan DESC, rowid DESC\n    LIMIT 1\n  ");
  // (arguments built apart: g++ 12 mishandles braced lists inside a co_await expression)
  const QVariantList pedido{idPedido};
  const Row ancora = co_await queryFirstSelect(ultimo, pedido);
  if (ancora.isEmpty()) co_return RowTable{};
  const QVariant codigo = ancora.value(QStringLiteral("cod_produto"));
  const QString mix = QStringLiteral(
      "    SELECT * FROM PRODUTOS where codigo in (\n    SELECT cod_produto\n"
      "    FROM pedidos_itens\n    WHERE id_pedido <> ?\n"
      "      AND id_pedido IN (SELECT id_pedido FROM pedidos_itens WHERE cod_produto = ?)\n"
      "    GROUP BY cod_produto\n    ORDER BY COUNT(*) DESC\n    LIMIT 5 ) and codigo <> ?\n  ");
  const QVariantList args{idPedido, codigo, codigo};
  co_return co_await queryTable(mix, args);
}

QCoro::Task<void> DatabaseHelper::importarTabelas(ImportPayload payload, QObject* context,
                                                  std::function<void(int)> tabelaConcluida) {
  // The receiver is only looked at on its own thread; the application object carries the call
  // there, so a receiver gone meanwhile is simply skipped.
  QPointer<QObject> receiver(context);
  auto avisar = [receiver, tabelaConcluida](int i) {
    if (!tabelaConcluida) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [receiver, tabelaConcluida, i] {
          if (receiver) tabelaConcluida(i);
        },
        Qt::QueuedConnection);
  };
  // Stopped by a logout (the session's flag, shared) or when its screen goes away.
  auto stop = std::make_shared<std::atomic_bool>(false);
  d->running.append(stop);
  QMetaObject::Connection gone;
  if (context) gone = QObject::connect(context, &QObject::destroyed, [stop] { stop->store(true); });
  auto futuro =
      d->onDatabaseThread([this, target = d->currentTarget(true), payload = std::move(payload),
                           stop, avisar = std::move(avisar)]() mutable {
        // The answer's file goes as soon as its tables are written (or refused), before the
        // awaiting screen hears the outcome.
        const auto descartar = qScopeGuard([&payload] { payload.descartar(); });
        SqliteConnection& c = d->open(target);
        ImportWriter::substituir(c, payload, *stop, avisar, target.representante);
      });
  auto outcome = co_await futuro;
  QObject::disconnect(gone);
  d->running.removeOne(stop);
  Impl::unwrap(std::move(outcome));
}

const QStringList& DatabaseHelper::tabelas() {
  static const QStringList nomes = [] {
    QStringList n;
    for (const Schema::Tabela& t : Schema::tabelas()) n.append(t.nome);
    return n;
  }();
  return nomes;
}

QStringList DatabaseHelper::colunas(const QString& table) {
  const Schema::Tabela* t = Schema::tabela(table);
  return t ? t->colunas : QStringList{};
}
