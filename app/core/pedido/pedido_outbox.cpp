/*
 * Keeps app_envio_em_curso, one row per order number whose post has no settled outcome, with
 * estado marking one the server accepted. Each GUI-thread coroutine wraps a database-thread
 * function in a DbJob that DatabaseHelper runs. registrarEnvio, marcarAceito and confirmar run
 * their statements inside a savepoint that is committed only after all of them have run.
 */
#include "pedido/pedido_outbox.h"

#include <QDateTime>
#include <functional>

#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"

const QString PedidoOutbox::kTabela = QStringLiteral("app_envio_em_curso");

namespace {

// Always handed to DatabaseHelper::run as a named object (g++ 12 and lambdas inside co_await).
using DbJob = std::function<QVariant(SqliteConnection&)>;

const QString kAceito = QStringLiteral("aceito");

}  // namespace

PedidoOutbox::Estado PedidoOutbox::estado(SqliteConnection& c, const QString& numero) {
  SqliteStatement st =
      c.prepare(QStringLiteral("SELECT estado FROM app_envio_em_curso WHERE id_pedido = ?"));
  st.bindAll({numero});
  Estado e = Estado::nenhum;
  // Every row for the number is read: any accepted row wins, any other row means emCurso, and no
  // row at all means nenhum.
  while (st.step()) {
    if (st.value(0).toString() == kAceito) return Estado::aceito;
    e = Estado::emCurso;
  }
  return e;
}

int PedidoOutbox::confirmar(SqliteConnection& c, const QString& numero) {
  // Marking the order sent and removing its record share one savepoint, committed only after both
  // statements.
  SqliteSavepoint sp(c, QStringLiteral("confirmar_envio"));
  c.exec(QStringLiteral("UPDATE pedidos SET envio = ? WHERE id = ?"),
         {QStringLiteral("E"), numero});
  const int alterados = c.changes();
  // An order that is not there stays recorded: what the server accepted is not forgotten.
  if (alterados > 0)
    c.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {numero});
  sp.commit();
  return alterados;
}

void PedidoOutbox::registrar(SqliteConnection& c, const QString& numero) {
  // Skipping a number that already has a row keeps repeated calls harmless, and it leaves an
  // aceito record as it is instead of turning it back to emCurso.
  if (estado(c, numero) != Estado::nenhum) return;
  c.exec(QStringLiteral("INSERT INTO app_envio_em_curso (id_pedido, enviado_em) VALUES (?, ?)"),
         {numero, QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
}

QCoro::Task<void> PedidoOutbox::registrarEnvio(QString numero) {
  DbJob t = [numero](SqliteConnection& c) {
    SqliteSavepoint sp(c, QStringLiteral("registrar_envio"));
    registrar(c, numero);
    sp.commit();
    return QVariant();
  };
  co_await DatabaseHelper::instance().run(std::move(t));
}

QCoro::Task<PedidoOutbox::Estado> PedidoOutbox::estado(QString numero) {
  DbJob t = [numero](SqliteConnection& c) { return QVariant(int(estado(c, numero))); };
  // Estado crosses between threads as its int value inside a QVariant and is cast back here.
  co_return Estado((co_await DatabaseHelper::instance().run(std::move(t))).toInt());
}

QCoro::Task<bool> PedidoOutbox::emCurso(QString numero) {
  co_return co_await estado(numero) != Estado::nenhum;
}

QCoro::Task<int> PedidoOutbox::confirmar(QString numero) {
  DbJob t = [numero](SqliteConnection& c) { return QVariant(confirmar(c, numero)); };
  co_return (co_await DatabaseHelper::instance().run(std::move(t))).toInt();
}

QCoro::Task<void> PedidoOutbox::marcarAceito(QString numero) {
  DbJob t = [numero](SqliteConnection& c) {
    SqliteSavepoint sp(c, QStringLiteral("marcar_aceito"));
    // registrar runs first so the UPDATE finds a row even when registrarEnvio never ran or the
    // record was already removed.
    registrar(c, numero);
    c.exec(QStringLiteral("UPDATE app_envio_em_curso SET estado = ? WHERE id_pedido = ?"),
           {kAceito, numero});
    sp.commit();
    return QVariant();
  };
  co_await DatabaseHelper::instance().run(std::move(t));
}

QCoro::Task<void> PedidoOutbox::descartar(QString numero) {
  DbJob t = [numero](SqliteConnection& c) {
    // A single statement, so it needs no savepoint. It removes every row for the number, whatever
    // its estado.
    c.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {numero});
    return QVariant();
  };
  co_await DatabaseHelper::instance().run(std::move(t));
}
