/*
 * Keeps a record of orders being sent in app_envio_em_curso, beside the pedidos table. registrar()
 * adds a number once, confirmar() marks the order sent ("E") and drops its record in one
 * savepoint, and descartar() drops the record alone. Each connection-taking function has a
 * coroutine twin that hands the same work to DatabaseHelper::run and converts the QVariant it
 * returns.
 */
#include "local/pedido_outbox.h"

#include <QDateTime>
#include <functional>

#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"

const QString PedidoOutbox::kTabela = QStringLiteral("app_envio_em_curso");

namespace {

// Always handed to DatabaseHelper::run as a named object (g++ 12 and lambdas inside co_await).
using Trabalho = std::function<QVariant(SqliteConnection&)>;

// Binds `args` in order to the statement's markers and runs it; no result rows are read.
void executar(SqliteConnection& c, const QString& sql, const QVariantList& args) {
  SqliteStatement st = c.prepare(sql);
  st.bindAll(args);
  st.run();
}

}  // namespace

void PedidoOutbox::criarTabela(SqliteConnection& c) {
  c.exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS app_envio_em_curso "
                     "(id_pedido text, enviado_em text)"));
}

bool PedidoOutbox::emCurso(SqliteConnection& c, const QString& numero) {
  SqliteStatement st =
      c.prepare(QStringLiteral("SELECT 1 FROM app_envio_em_curso WHERE id_pedido = ?"));
  st.bindAll({numero});
  return st.step();
}

int PedidoOutbox::confirmar(SqliteConnection& c, const QString& numero) {
  SqliteSavepoint sp(c, QStringLiteral("confirmar_envio"));
  executar(c, QStringLiteral("UPDATE pedidos SET envio = ? WHERE id = ?"),
           {QStringLiteral("E"), numero});
  // Read right after the UPDATE, before the DELETE's own count replaces it: 0 means no order has
  // that id.
  const int alterados = c.changes();
  executar(c, QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {numero});
  sp.commit();
  return alterados;
}

void PedidoOutbox::registrar(SqliteConnection& c, const QString& numero) {
  // Check then insert: this path never writes a second row for one number, so emCurso() finds at
  // most one.
  if (emCurso(c, numero)) return;
  executar(c,
           QStringLiteral("INSERT INTO app_envio_em_curso (id_pedido, enviado_em) VALUES (?, ?)"),
           {numero, QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
}

QCoro::Task<void> PedidoOutbox::registrarEnvio(QString numero) {
  // `numero` is captured by copy, so the work holds its own string.
  Trabalho t = [numero](SqliteConnection& c) {
    SqliteSavepoint sp(c, QStringLiteral("registrar_envio"));
    registrar(c, numero);
    sp.commit();
    return QVariant();
  };
  co_await DatabaseHelper::instance().run(std::move(t));
}

QCoro::Task<bool> PedidoOutbox::emCurso(QString numero) {
  Trabalho t = [numero](SqliteConnection& c) { return QVariant(emCurso(c, numero)); };
  co_return (co_await DatabaseHelper::instance().run(std::move(t))).toBool();
}

QCoro::Task<int> PedidoOutbox::confirmar(QString numero) {
  Trabalho t = [numero](SqliteConnection& c) { return QVariant(confirmar(c, numero)); };
  co_return (co_await DatabaseHelper::instance().run(std::move(t))).toInt();
}

QCoro::Task<void> PedidoOutbox::descartar(QString numero) {
  Trabalho t = [numero](SqliteConnection& c) {
    // Only the record goes; pedidos.envio is left as it was.
    executar(c, QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {numero});
    return QVariant();
  };
  co_await DatabaseHelper::instance().run(std::move(t));
}
