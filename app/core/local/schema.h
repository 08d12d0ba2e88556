#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SqliteConnection;

// The local database's tables (every column of type text, no keys, no indexes) and the steps
// that bring a file to the current version.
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
// the version. A file of a newer version is left as it is.
void preparar(SqliteConnection& connection);

}  // namespace Schema
