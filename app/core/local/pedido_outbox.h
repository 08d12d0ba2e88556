#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class SqliteConnection;

// The outbox's own record of orders numbered for sending whose upload has no known outcome yet.
//
// An order is numbered for sending and recorded here in one transaction; it leaves the record when
// the server answers. Until then (a post that ended without an answer: time-out, connection cut,
// program killed before, during or after the post) it may be at the server under that number: it
// keeps the number, and the next send posts it again under the same one, so the back office sees
// one order twice rather than two orders under one number or one order under two. An accepted
// order is marked as sent and leaves the record in one transaction; a refused order only leaves
// it (and is numbered again next time).
//
// The table belongs to the application, not to the company's data: it is created when the
// database opens (schema version unchanged) and no import can name it.
class PedidoOutbox {
 public:
  static const QString kTabela;  // "app_envio_em_curso"

  // Database thread: creates the table when missing.
  static void criarTabela(SqliteConnection& connection);

  // GUI thread, through DatabaseHelper.
  // Before the post: `numero` is on its way (nothing is written when it is already recorded).
  static QCoro::Task<void> registrarEnvio(QString numero);
  // Whether an earlier post of `numero` ended without a known outcome.
  static QCoro::Task<bool> emCurso(QString numero);
  // "success" true: the order becomes sent ("E") and leaves the record, together. Answers the
  // pedidos rows changed (0: no such order).
  static QCoro::Task<int> confirmar(QString numero);
  // Refused by the server: the order stays pending and will be numbered again.
  static QCoro::Task<void> descartar(QString numero);

  // Database thread parts of the above (inside the caller's transaction, if any).
  static void registrar(SqliteConnection& connection, const QString& numero);
  static bool emCurso(SqliteConnection& connection, const QString& numero);
  static int confirmar(SqliteConnection& connection, const QString& numero);
};
