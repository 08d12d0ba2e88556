#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "backup/ftp_client.h"
#include "local/database_helper.h"
#include "local/representante_base.h"
#include "util/cancel_token.h"

// What a restore of the local database from the backup server came to.
enum class RestauracaoBD : int {
  restaurado,  // the server's copy replaced the local file, which opens with it
  // Refused, nothing changed: the local file holds unsent orders (or they could not be read) and
  // the caller did not pass the second confirmation.
  pedidosNaoEnviados,
  semBackupNoServidor,  // the server has no copy for this e-mail (or refuses its folder)
  // The copy is not an intact database of exactly this program's schema, or the restore could
  // not work on it; nothing changed.
  backupInvalido,
  // The copy's record of whose file it is names another representative; nothing changed.
  backupDeOutroRepresentante,
  backupGrandeDemais,  // the copy is larger than a database of this machine can be; nothing changed
  falhaServidor,  // FTP not configured, no connection, login refused, time-out, broken transfer
  falhaLocal,     // no session e-mail, or the local file could not be written or replaced
  cancelado,      // the representative stopped the download; nothing changed
};

// What a backup upload came to.
enum class EnvioBD : int {
  enviado,    // the copy arrived whole and took the place of the previous one
  falhou,     // nothing reached the server, or the previous copy is still the one there
  cancelado,  // the representative stopped it; the previous copy is still the one there
};

// How a screen follows a transfer and stops it.
struct AcompanhamentoBD {
  // Bytes moved and the file's size (0 while unknown), on the GUI thread, while `contexto` lives.
  std::function<void(qint64 feitos, qint64 total)> progresso;
  QPointer<QObject> contexto;
  // Cancelling the token, or destroying it (the screen went away), stops the transfer.
  QPointer<CancelToken> cancelar;
};

// What the confirmation of a restore tells before the representative answers.
struct ResumoBackup {
  QDateTime dataServidor;  // when the copy was written to the server; invalid when unknown
  // The copy's record of whose file it is (the session's representative's: it is checked); none
  // when an earlier version made the copy, which is then described by what it holds.
  std::optional<RepresentanteBase::Registro> representante;
  int clientesNoBackup = 0;
  QString pedidoMaisRecente;    // datapedido of the copy's newest order, empty when none
  bool copiaAnterior = false;   // only the copy an interrupted backup left aside was there
  int pedidosNoBackup = 0;      // orders (not removed) the copy holds
  int pedidosNoArquivo = 0;     // orders (not removed) of the current file
  int pedidosForaDoBackup = 0;  // orders of the current file the copy does not hold
  bool arquivoExiste = false;   // there is a current file
  bool arquivoLegivel = true;   // false: the current file could not be read (counts unknown)
  QList<Row> naoEnviados;       // the current file's unsent orders (see pedidosNaoEnviados)
};

// A copy brought down from the server and checked, waiting for the representative's answer.
// Its file, a private one beside the database, goes when the object goes.
class CopiaRestauracao {
 public:
  CopiaRestauracao(QString arquivo, QString destino, ResumoBackup resumo);
  ~CopiaRestauracao();
  CopiaRestauracao(const CopiaRestauracao&) = delete;
  CopiaRestauracao& operator=(const CopiaRestauracao&) = delete;

  const QString& arquivo() const { return arquivo_; }
  const QString& destino() const { return destino_; }  // the database file it would replace
  const ResumoBackup& resumo() const { return resumo_; }
  void descrever(ResumoBackup resumo) { resumo_ = std::move(resumo); }

 private:
  QString arquivo_;
  QString destino_;
  ResumoBackup resumo_;
};

struct PreparoRestauracao {
  std::shared_ptr<CopiaRestauracao> copia;          // ready to replace the local file
  RestauracaoBD falha = RestauracaoBD::falhaLocal;  // why there is no copy
};

struct ResultadoRestauracao {
  RestauracaoBD resultado = RestauracaoBD::falhaLocal;
  // Where the replaced database was kept (full path); empty when there was none.
  QString arquivoAnterior;
  int enviadosMantidos = 0;  // orders of the copy that took back their sent state
  int emEnvioMantidos = 0;   // orders of the copy that took back their number and outbox record
  // False when the replaced file could not be read: no sending state was carried over.
  bool enviadosConferidos = true;
};

// How large a copy from the server may be before it is refused, before and while it comes down:
// `vezes` the current file's size plus `margem` (a database grows with each import, but not by
// orders of magnitude between a backup and its restore).
struct LimiteCopia {
  int vezes = 4;
  qint64 margem = qint64(512) * 1024 * 1024;
  qint64 para(qint64 tamanhoAtual) const {
    return qint64(vezes) * qMax<qint64>(0, tamanhoAtual) + margem;
  }
};

// Sends a consistent copy of the session's database file to the installation's FTP server, and
// brings it back. The copy is taken on the database thread (VACUUM INTO, never the file while it
// is being written) into a private temporary file; transfers run on FtpClient's worker threads.
// Every failure is one line in the diagnostic log naming its kind; the password never is.
//
// The file is the one named after the session record's e-mail: after the settings screen changed
// the e-mail, that is the new e-mail's file (the open session keeps working on its own until
// logout).
class BackupBD {
 public:
  BackupBD(DatabaseHelper& db, FtpSettings settings, FtpLimits limits = {},
           LimiteCopia limite = {});

  // Uploads the copy as "<e-mail>.db" into the settings' folder. `falhou`, without contacting
  // the server, when there is no session e-mail, no database file or no FTP host.
  // (No default arguments on these coroutines: g++ 12 mishandles a temporary built inside a
  // co_await expression; callers pass a named AcompanhamentoBD.)
  QCoro::Task<EnvioBD> enviar(AcompanhamentoBD acompanhamento);

  // The session file's orders not sent yet (envio "A", situacao other than "X"), by id, each
  // with id, cliente, datapedido, situacao and the customer's nome (null when the customer is
  // unknown). Empty when the file does not exist. Throws DatabaseException when it cannot be read.
  QCoro::Task<QList<Row>> pedidosNaoEnviados();

  // First half of a restore: downloads the server's copy into a private file beside the
  // database (the copy an interrupted backup left aside when the server has no other), refusing
  // one larger than LimiteCopia allows, checks that it is an intact database of exactly this
  // program's schema whose record (RepresentanteBase) is not another representative's, and
  // describes it against the current file. Nothing local changes.
  QCoro::Task<PreparoRestauracao> prepararRestauracao(AcompanhamentoBD acompanhamento);
  // Second half, once the representative has answered: in one step on the database thread, no
  // other operation in between, the copy takes over the sending state of the current file's
  // orders (CopiaBackup::levarEstadoDeEnvio), the current file is kept aside under a dated name
  // (ArquivoAnterior), the copy takes its place (flushed to the disk, folder included) and must
  // open as the program opens it, or the current file is put back. While the current file holds
  // unsent orders (or cannot be read) nothing happens unless `confirmadoDuasVezes`. A restore
  // clears the daily import marker, so that the company's data of the backup (prices, range,
  // parameters) is imported again at the next start of the home screen.
  QCoro::Task<ResultadoRestauracao> aplicarRestauracao(std::shared_ptr<CopiaRestauracao> copia,
                                                       bool confirmadoDuasVezes);
  // Both halves, for a caller that asks nothing in between. Refused before contacting the
  // server while unsent orders exist, unless `confirmadoDuasVezes`.
  QCoro::Task<ResultadoRestauracao> restaurar(bool confirmadoDuasVezes);

  // Why `arquivo` cannot replace the local database (CopiaBackup::motivoInvalido); empty when it
  // can. Blocking: call it off the GUI thread.
  static QString motivoInvalido(const QString& arquivo);

 private:
  // The session's database file, or empty (and one log line starting with `acao`) when there is
  // no usable session e-mail.
  QString arquivoDaSessao(const QString& acao) const;
  // The steps of the public operations, which turn anything these throw into their answer.
  QCoro::Task<EnvioBD> enviarCopia(AcompanhamentoBD acompanhamento);
  QCoro::Task<PreparoRestauracao> baixarCopia(AcompanhamentoBD acompanhamento);
  QCoro::Task<ResultadoRestauracao> trocarPelaCopia(std::shared_ptr<CopiaRestauracao> copia,
                                                    bool confirmadoDuasVezes);

  DatabaseHelper& db_;
  FtpSettings settings_;
  FtpClient ftp_;
  LimiteCopia limite_;
};
