#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "local/representante_base.h"

struct sqlite3;
class SqliteConnection;

// A database file opened only for reading (the downloaded copy while it is checked, the file a
// restore is about to replace). Closed when the object goes. Throws DatabaseException when the
// file cannot be opened.
class ReadOnlyDatabase {
 public:
  explicit ReadOnlyDatabase(const QString& path);
  ~ReadOnlyDatabase();
  ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
  ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// What a restore checks in a copy of the local database brought back from the backup server, and
// how it carries the orders' sending state of the file it replaces into it. Everything here runs
// off the GUI thread, on connections of its own.
namespace CopiaBackup {

// Why `arquivo` cannot replace the local database; empty when it can. It must be an intact
// database of the schema's version whose schema is exactly the one this program makes
// (Schema::diferenca: anything else, an index on an expression, a CHECK, a trigger or a view,
// would run SQL of someone else's choosing or refuse the program's own writes), or an earlier
// version's that Schema::preparar brings up to date.
QString motivoInvalido(const QString& arquivo);

// What a copy holds, shown when the copy cannot say whose it is.
struct Conteudo {
  std::optional<RepresentanteBase::Registro> representante;  // its record, when it has one
  int clientes = 0;
  int pedidos = 0;            // not removed
  QString pedidoMaisRecente;  // datapedido of the newest order, empty when none
};
Conteudo lerConteudo(sqlite3* db);

// Brings a checked copy (`copia`, opened for writing) to what the program opens: the objects of
// the program it lacks, or has in an earlier form, are made (Schema::preparar), and the kept
// receivables list is taken out of use (it is worked out from the copy's tables until the next
// import). Throws DatabaseException when the result is still not exactly the program's schema.
void prepararCopia(SqliteConnection& copia);

// An order as a restore compares it between two files.
struct Pedido {
  QString id;
  QString cliente;
  QString datapedido;
  QString envio;
  QString situacao;
  // Numbered for sending and waiting for the server's answer (the outbox), since `enviadoEm`.
  bool emEnvio = false;
  QString enviadoEm;
  // Its whole outbox row, every column by name (the state of its send among them).
  QVariantMap registro;

  bool removido() const { return situacao == u"X"; }
  bool enviado() const { return envio == u"E"; }
  bool pendente() const { return envio == u"A" && !removido(); }
};

// Every order of the file, with its outbox record.
QList<Pedido> lerPedidos(sqlite3* db);

// Pairs each order of `copia` with the same order of `atual` (its index, or -1): the same id
// first, then, among the orders left, the same creation time and customer (numbering changes
// only the id). Each order of `atual` pairs with one order of `copia` at most.
QList<qsizetype> parear(const QList<Pedido>& copia, const QList<Pedido>& atual);

// Orders not removed in each file, and how many of those of the current file the copy does not
// hold (made after the backup was taken: they leave the active file with the restore).
struct Comparacao {
  int noBackup = 0;
  int noArquivo = 0;
  int foraDoBackup = 0;
};
Comparacao comparar(const QList<Pedido>& copia, const QList<Pedido>& atual);

// What carrying the sending state over changed in the copy.
struct Transporte {
  int enviados = 0;     // orders pending in the copy that the current file knows as sent
  int emEnvio = 0;      // orders pending in the copy that the current file has in the outbox
  int renumerados = 0;  // of those, orders that took the number the current file gave them
};

// For every order pending in the copy that the current file holds as sent, or in the outbox:
// the copy's order takes the current file's number (in pedidos, pedidos_itens, OBSPEDIDO and
// EPPPEDIDO) and its state: sent; or the current file's outbox row, whole, in place of any the
// copy has for it (reserved, posted, accepted by the server but not marked: whatever the send
// recorded, so that the next send does with it what it would have done without the restore).
// Orders are paired by parear(). Without this an order sent after the backup would come back
// pending and go out a second time under a new number, and an accepted one would be posted again.
// A number the copy already gives to another order is not taken (two orders never share one);
// the order still takes its state. All in one transaction on `copia`, which must hold every
// column of the program's outbox (prepararCopia).
Transporte levarEstadoDeEnvio(SqliteConnection& copia, const QList<Pedido>& atual);

}  // namespace CopiaBackup
