#include "local/database_helper.h"

#include <qcoro/qcorofuture.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <mutex>
#include <type_traits>
#include <variant>

#include "local/box.h"
#include "local/bulk_inserter.h"
#include "local/numeracao_pedido.h"
#include "local/schema.h"
#include "local/sqlite_connection.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/util.h"

namespace {

QString quoted(const QString& name) {
  QString q = name;
  q.replace('"', QStringLiteral("\"\""));
  return '"' + q + '"';
}

// The database file name comes from outside text (the e-mail, the login screen's field): it must
// name a file directly inside the documents folder.
bool nomeSeguro(const QString& nome) {
  return !nome.contains('/') && !nome.contains('\\') && !nome.contains(QStringLiteral("..")) &&
         !nome.contains(':') && !nome.contains(QChar(0));
}

QString arquivoDaBase(const QString& nome) {
  if (!nomeSeguro(nome)) {
    throw DatabaseException(
        QStringLiteral("Nome de banco local inválido: %1").arg(nome).toStdString());
  }
  const QString pasta = Paths::documents();
  if (pasta.isEmpty()) throw DatabaseException("Pasta de documentos indisponível");
  return QDir(pasta).filePath(nome);
}

template <typename R>
struct Resultado {
  std::conditional_t<std::is_void_v<R>, std::monostate, std::optional<R>> valor;
  std::exception_ptr erro;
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
    pool.waitForDone();
    conexao.reset();
  }

  // The file the current session opens, or why it cannot be opened. Read on the GUI thread
  // (session record, folders) and handed to the database thread.
  struct Alvo {
    QString caminho;
    QString erro;
  };
  static Alvo alvoAtual() {
    try {
      return {arquivoDaBase(Util::AUTH().email.value_or(QString()) + QStringLiteral(".db")), {}};
    } catch (const std::exception& e) {
      return {{}, QString::fromUtf8(e.what())};
    }
  }

  // Database thread: the cached connection, opening (and creating or upgrading) it when empty.
  SqliteConnection& aberta(const Alvo& alvo) {
    if (!conexao) {
      if (!alvo.erro.isEmpty()) throw DatabaseException(alvo.erro.toStdString());
      auto nova = std::make_unique<SqliteConnection>(alvo.caminho);
      Schema::preparar(*nova);
      conexao = std::move(nova);
    }
    return *conexao;
  }

  // Starts `fn()` on the database thread. Deliberately not a coroutine itself: g++ 12 destroys
  // some by-value coroutine arguments twice, so callers keep the future in a local and await it.
  template <typename F>
  QFuture<Resultado<std::invoke_result_t<F>>> naThread(F fn) {
    using R = std::invoke_result_t<F>;
    return QtConcurrent::run(&pool, [fn = std::move(fn)]() mutable {
      Resultado<R> r;
      try {
        if constexpr (std::is_void_v<R>) {
          fn();
        } else {
          r.valor = fn();
        }
      } catch (...) {
        r.erro = std::current_exception();
      }
      return r;
    });
  }

  // Starts `fn(connection)` on the database thread with the open connection.
  template <typename F>
  auto comConexao(F fn) {
    return naThread(
        [this, alvo = alvoAtual(), fn = std::move(fn)]() mutable { return fn(aberta(alvo)); });
  }

  // The awaited outcome: its value, or its exception rethrown on the awaiting thread.
  template <typename R>
  static R valor(Resultado<R> r) {
    if (r.erro) std::rethrow_exception(r.erro);
    if constexpr (!std::is_void_v<R>) return std::move(*r.valor);
  }

  QThreadPool pool;
  std::unique_ptr<SqliteConnection> conexao;  // database thread only

  std::mutex idMutex;
  qint64 ultimoIdMs = 0;
};

DatabaseHelper& DatabaseHelper::instance() {
  static DatabaseHelper helper;
  return helper;
}

DatabaseHelper::DatabaseHelper() : d(std::make_unique<Impl>()) {}
DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::caminhoBase() const {
  return Impl::alvoAtual().caminho;
}

QCoro::Task<void> DatabaseHelper::database() {
  auto futuro = d->comConexao([](SqliteConnection&) {});
  Impl::valor(co_await futuro);
}

QCoro::Task<void> DatabaseHelper::fecharConexao() {
  auto futuro = d->naThread([this] { d->conexao.reset(); });
  Impl::valor(co_await futuro);
}

QCoro::Task<qint64> DatabaseHelper::insert(const QString& table, const QVariantMap& values) {
  QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + quoted(table);
  QVariantList args;
  if (values.isEmpty()) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList cols, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      cols.append(quoted(it.key()));
      marks.append(QStringLiteral("?"));
      args.append(it.value());
    }
    sql += " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ')';
  }
  auto futuro = d->comConexao([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    st.run();
    return c.lastInsertRowId();
  });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<qint64> DatabaseHelper::insertTable(const QString& table, QList<QVariantList> rows,
                                                QStringList columns) {
  auto futuro = d->comConexao(
      [table, rows = std::move(rows), columns = std::move(columns)](SqliteConnection& c) {
        return BulkInserter::inserir(c, table, rows, columns);
      });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<int> DatabaseHelper::update(const QVariantMap& values) {
  if (!values.contains(QStringLiteral("id"))) throw DatabaseException("Atualização sem id");
  QStringList sets;
  QVariantList args;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    sets.append(quoted(it.key()) + QStringLiteral(" = ?"));
    args.append(it.value());
  }
  args.append(values.value(QStringLiteral("id")));
  const QString sql = QStringLiteral("UPDATE pedidos SET ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE id = ?");
  co_return co_await updateQuery(sql, args);
}

QCoro::Task<int> DatabaseHelper::updateQuery(const QString& sql, const QVariantList& args) {
  auto futuro = d->comConexao([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    st.run();
    return c.changes();
  });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<QList<Row>> DatabaseHelper::queryAllRows(const QString& table,
                                                     const QStringList& columns,
                                                     const QString& where, const QString& orderBy,
                                                     const QVariantList& whereArgs) {
  const QString sql = QStringLiteral("SELECT DISTINCT ") +
                      (columns.isEmpty() ? QStringLiteral("*") : columns.join(',')) +
                      QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 1=1 ") + where +
                      ' ' + orderBy;
  co_return co_await customQueryAllRows(sql, whereArgs);
}

QCoro::Task<QList<Row>> DatabaseHelper::customQueryAllRows(const QString& sql,
                                                           const QVariantList& args) {
  try {
    auto futuro = d->comConexao([sql, args](SqliteConnection& c) {
      SqliteStatement st = c.prepare(sql);
      st.bindAll(args);
      QList<Row> rows;
      while (st.step()) rows.append(st.row());
      return rows;
    });
    co_return Impl::valor(co_await futuro);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro na consulta ao banco local"),
                        QString::fromUtf8(e.what()));
  }
  co_return QList<Row>{};
}

QCoro::Task<Row> DatabaseHelper::queryFirstSelect(const QString& sql, const QVariantList& args) {
  auto futuro = d->comConexao([sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    return st.step() ? st.row() : Row{};
  });
  co_return Impl::valor(co_await futuro);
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
  const QString sql = QStringLiteral("DELETE FROM ") + quoted(table);
  co_return co_await updateQuery(sql);
}

QCoro::Task<int> DatabaseHelper::deleteCustom(const QString& table, const QString& where,
                                              const QVariantList& args) {
  const QString sql =
      QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + where;
  co_return co_await updateQuery(sql, args);
}

QCoro::Task<void> DatabaseHelper::deleteBase(const QString& fileName) {
  const QString caminho = arquivoDaBase(fileName);
  auto futuro = d->naThread([this, caminho] {
    if (!QFileInfo(caminho).isFile()) return;
    // The cached connection is emptied whenever a database file goes, and closed before its
    // own file is removed.
    d->conexao.reset();
    for (const QString& sufixo :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
      QFile arquivo(caminho + sufixo);
      if (arquivo.exists() && !arquivo.remove()) {
        throw DatabaseException(QStringLiteral("Não foi possível apagar %1: %2")
                                    .arg(arquivo.fileName(), arquivo.errorString())
                                    .toStdString());
      }
    }
  });
  Impl::valor(co_await futuro);
}

QString DatabaseHelper::gerarIdLocal() {
  qint64 ms = QDateTime::currentMSecsSinceEpoch();
  {
    // Two orders created in the same millisecond would share an id and merge: take the next one.
    std::lock_guard lock(d->idMutex);
    if (ms <= d->ultimoIdMs) ms = d->ultimoIdMs + 1;
    d->ultimoIdMs = ms;
  }
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

namespace {

// The store keys the numbering reads, taken on the GUI thread.
NumeracaoPedido::Entrada entradaNumeracao() {
  NumeracaoPedido::Entrada entrada;
  if (BOX.contains(QStringLiteral("mudarfaixa"))) {
    entrada.mudarfaixa = BOX.read(QStringLiteral("mudarfaixa")).toString();
  }
  entrada.ultimopedido = BOX.read(QStringLiteral("ultimopedido")).toString();
  if (BOX.contains(QStringLiteral("ultimafaixa"))) {
    entrada.ultimafaixa = BOX.read(QStringLiteral("ultimafaixa")).toString();
  }
  return entrada;
}

}  // namespace

QCoro::Task<QString> DatabaseHelper::buscarFaixa() {
  const NumeracaoPedido::Entrada entrada = entradaNumeracao();
  auto futuro = d->comConexao(
      [entrada](SqliteConnection& c) { return NumeracaoPedido::proximo(c, entrada); });
  const NumeracaoPedido::Saida saida = Impl::valor(co_await futuro);
  if (saida.ultimafaixa) BOX.write(QStringLiteral("ultimafaixa"), *saida.ultimafaixa);
  co_return saida.numero;
}

QCoro::Task<NumeracaoPedido::Numeracao> DatabaseHelper::numerarPedido(const QString& antigo,
                                                                      bool reservarEnvio) {
  const NumeracaoPedido::Entrada entrada = entradaNumeracao();
  auto futuro = d->comConexao([entrada, antigo, reservarEnvio](SqliteConnection& c) {
    return NumeracaoPedido::numerar(c, entrada, antigo, reservarEnvio);
  });
  const NumeracaoPedido::Numeracao n = Impl::valor(co_await futuro);
  if (n.ultimafaixa) BOX.write(QStringLiteral("ultimafaixa"), *n.ultimafaixa);
  co_return n;
}

QCoro::Task<int> DatabaseHelper::renumerarPedidoOnline(const QString& antigo,
                                                       const QString& novo) {
  auto futuro = d->comConexao([antigo, novo](SqliteConnection& c) {
    return NumeracaoPedido::renumerarOnline(c, antigo, novo);
  });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<QString> DatabaseHelper::findNextAvailableId(qint64 inicio) {
  auto futuro = d->comConexao(
      [inicio](SqliteConnection& c) { return NumeracaoPedido::primeiroLivre(c, inicio); });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<int> DatabaseHelper::renumerarPedido(const QString& antigo, const QString& novo) {
  auto futuro = d->comConexao(
      [antigo, novo](SqliteConnection& c) { return NumeracaoPedido::renumerar(c, antigo, novo); });
  co_return Impl::valor(co_await futuro);
}

QCoro::Task<void> DatabaseHelper::beginTransaction() {
  auto futuro = d->comConexao([](SqliteConnection& c) { c.exec(QStringLiteral("BEGIN")); });
  Impl::valor(co_await futuro);
}

QCoro::Task<void> DatabaseHelper::commit() {
  auto futuro = d->comConexao([](SqliteConnection& c) { c.exec(QStringLiteral("COMMIT")); });
  Impl::valor(co_await futuro);
}

QCoro::Task<void> DatabaseHelper::rollback() {
  auto futuro = d->comConexao([](SqliteConnection& c) {
    // SQLite may have rolled back already (some errors end the transaction themselves).
    if (c.inTransaction()) c.exec(QStringLiteral("ROLLBACK"));
  });
  Impl::valor(co_await futuro);
}

QCoro::Task<QVariant> DatabaseHelper::run(std::function<QVariant(SqliteConnection&)> work) {
  auto futuro = d->comConexao(std::move(work));
  co_return Impl::valor(co_await futuro);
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
