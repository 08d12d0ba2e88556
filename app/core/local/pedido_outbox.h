#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class SqliteConnection;

// The outbox's own record of orders whose upload left this machine without a known outcome.
//
// An order is posted under the number it holds. Until the server's answer is known, the number
// is recorded here (in the database, so a killed program keeps it). A post that ends without an
// answer (time-out, connection cut, program killed) may have reached the server: the order keeps
// its number and the next send posts it again under the same number, so the back office sees one
// order twice rather than two orders, or one order under two numbers. An accepted order is marked
// as sent and leaves this record in one transaction; a refused order only leaves it.
//
// The table belongs to the application, not to the company's data: it is created when the
// database opens (schema version unchanged) and no import can name it.
class PedidoOutbox {
 public:
  static const QString kTabela;  // "app_envio_em_curso"

  // Database thread: creates the table when missing.
  static void criarTabela(SqliteConnection& connection);

  // GUI thread, through DatabaseHelper.
  // Before the post: `numero` is on its way.
  static QCoro::Task<void> registrarEnvio(QString numero);
  // Whether an earlier post of `numero` ended without a known outcome.
  static QCoro::Task<bool> emCurso(QString numero);
  // "success" true: the order becomes sent ("E") and leaves the record, together. Answers the
  // pedidos rows changed (0: no such order).
  static QCoro::Task<int> confirmar(QString numero);
  // Refused by the server: the order stays pending and will be numbered again.
  static QCoro::Task<void> descartar(QString numero);

  // Database thread parts of the above.
  static bool emCurso(SqliteConnection& connection, const QString& numero);
  static int confirmar(SqliteConnection& connection, const QString& numero);
};
