#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
class SqliteConnection;

// The local database's tables (every column of type text, no keys, no indexes), the program's own
// objects beside them, and the steps that bring a file to the current version.
namespace Schema {

inline constexpr int kVersion = 2;

struct Tabela {
  QString nome;
  QStringList colunas;
};
// In creation order, names in their exact letter case.
const QList<Tabela>& tabelas();
// The table of that name, letter case ignored as SQLite does; nullptr when unknown.
const Tabela* tabela(const QString& nome);
QString createTable(const Tabela& tabela);

// Whether `nome` (letter case ignored) is a table that holds the representative's own orders,
// written on this machine only: the orders, their items, notes and delivery addresses, and the
// record of orders on their way to the server. No import may empty or fill them.
bool doRepresentante(const QString& nome);

// Creates a new file's tables or upgrades an older file, each in one transaction, and records
// the version. A file of a newer version is left as it is. Then the program's own objects, which
// live beside the schema without changing its version (a copy of version 2 is still version 2):
// the outbox (app_envio_em_curso) with every column it has today, the indexes of the order
// tables, the record of whose file it is (local/representante_base.h) and the kept receivables
// list with its triggers (local/lista_titulos.h); what a file lacks is created, what an earlier
// version made differently is brought up to date.
void preparar(SqliteConnection& connection);

// The outbox's columns, in order. Columns are only ever added at the end.
const QStringList& colunasOutbox();

// One object of a database's schema as SQLite keeps it (sqlite_master).
struct Objeto {
  QString tipo;  // "table", "index", "trigger", "view"
  QString nome;
  QString tabela;  // the table it belongs to
  QString sql;
  bool operator==(const Objeto&) const = default;
};
// Every object of the file, internal ones included, by type and name.
QList<Objeto> objetos(sqlite3* db);
// The objects of a file this program prepared: preparar() run on a new database in memory.
const QList<Objeto>& esperados();
// Why the schema of `db` is not the one this program makes; empty when it is. Compared object by
// object with esperados(): each object of the file must be one of them, with the same table and
// the same text, and every table of the company's data and of the orders must be there. Unless
// `exato`, an object of the program's own that the file lacks, or that an earlier version made
// and preparar() brings up to date (fewer columns of the outbox, the kept list's former record),
// is accepted.
QString diferenca(sqlite3* db, bool exato = false);

}  // namespace Schema
