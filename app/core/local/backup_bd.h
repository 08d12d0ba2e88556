#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "backup/ftp_client.h"
#include "local/database_helper.h"

// What a restore of the local database from the backup server came to.
enum class RestauracaoBD : int {
  restaurado,  // the server's copy replaced the local file and the database opens with it
  // Refused, nothing changed: the local file holds unsent orders (or they could not be read) and
  // the caller did not pass the second confirmation.
  pedidosNaoEnviados,
  semBackupNoServidor,  // the server has no copy for this e-mail (or refuses its folder)
  backupInvalido,       // the copy is not an intact database of this schema; nothing changed
  falhaServidor,  // FTP not configured, no connection, login refused, time-out, broken transfer
  falhaLocal,     // no session e-mail, or the local file could not be written or replaced
};

// Sends a consistent copy of the session's database file to the installation's FTP server, and
// brings it back. The copy is taken on the database thread (VACUUM INTO, never the file while it
// is being written) into a private temporary file; transfers run on FtpClient's worker threads.
// Every failure is one line in the diagnostic log naming its kind; the password never is.
class BackupBD {
 public:
  BackupBD(DatabaseHelper& db, FtpSettings settings, FtpLimits limits = {});

  // Uploads the copy as "<e-mail>.db" into the settings' folder. False, without contacting the
  // server, when there is no session e-mail, no database file or no FTP host.
  QCoro::Task<bool> enviar();

  // The session file's orders not sent yet (envio "A", situacao other than "X"), by id, each
  // with id, cliente, datapedido, situacao and the customer's nome (null when the customer is
  // unknown). Empty when the file does not exist. Throws DatabaseException when it cannot be read.
  QCoro::Task<QList<Row>> pedidosNaoEnviados();

  // Replaces the session's database file by the server's copy. The download lands in a private
  // temporary file beside the database and must open as an intact database of this schema
  // before anything changes; the current file is moved aside as "<e-mail>.db.anterior" and put
  // back when the swap or the reopening fails, and deleted once the new file opens. While the
  // current file holds unsent orders the restore is refused unless `confirmadoDuasVezes`.
  QCoro::Task<RestauracaoBD> restaurar(bool confirmadoDuasVezes);

  // Why `arquivo` cannot replace the local database (integrity, schema version, a missing table
  // or column); empty when it can. Blocking: call it off the GUI thread.
  static QString motivoInvalido(const QString& arquivo);

 private:
  // The session's database file, or empty (and one log line starting with `acao`) when there is
  // no usable session e-mail.
  QString arquivoDaSessao(const QString& acao) const;
  // The steps of enviar() and restaurar(), which turn anything these throw into their answer.
  QCoro::Task<bool> enviarCopia();
  QCoro::Task<RestauracaoBD> trocarPelaCopia(bool confirmadoDuasVezes);

  DatabaseHelper& db_;
  FtpSettings settings_;
  FtpClient ftp_;
};
