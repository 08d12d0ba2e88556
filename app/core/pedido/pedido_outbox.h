#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class SqliteConnection;

// The outbox's own record of orders numbered for sending whose upload has no known outcome yet.
//
// An order is numbered for sending and recorded here in one transaction; it leaves the record when
// the server's answer has been dealt with. Until then (a post that ended without an answer:
// time-out, connection cut, program killed before, during or after the post) it may be at the
// server under that number: it keeps the number, and the next send posts it again under the same
// one, so the back office may see one order twice under one number (and takes it once), never two
// orders under one number or one order under two. An accepted order is marked as sent and leaves
// the record in one transaction; when that marking fails, the record remembers that the server
// accepted it, and the next send only marks it, without posting it again. A refused order only
// leaves the record (and is numbered again next time).
//
// The table belongs to the application, not to the company's data: the schema creates it (local/
// schema) and no import can name it.
namespace PedidoOutbox {

extern const QString kTabela;  // "app_envio_em_curso"

enum class Estado {
  nenhum,   // not on its way
  emCurso,  // numbered for sending or posted, no known answer
  aceito,   // the server accepted it; not yet marked as sent here
};

// GUI thread, through DatabaseHelper.
// Before the post: `numero` is on its way (nothing is written when it is already recorded).
QCoro::Task<void> registrarEnvio(QString numero);
QCoro::Task<Estado> estado(QString numero);
// Whether an earlier post of `numero` ended without its answer dealt with (in course or
// accepted but not marked).
QCoro::Task<bool> emCurso(QString numero);
// "success" true: the order becomes sent ("E") and leaves the record, together. Answers the
// pedidos rows changed (0: no such order, and the record stays).
QCoro::Task<int> confirmar(QString numero);
// "success" true but the order could not be marked as sent: the record says it was accepted.
QCoro::Task<void> marcarAceito(QString numero);
// Refused by the server: the order stays pending and will be numbered again.
QCoro::Task<void> descartar(QString numero);

// Database thread parts of the above (inside the caller's transaction, if any).
void registrar(SqliteConnection& connection, const QString& numero);
Estado estado(SqliteConnection& connection, const QString& numero);
int confirmar(SqliteConnection& connection, const QString& numero);

}  // namespace PedidoOutbox
