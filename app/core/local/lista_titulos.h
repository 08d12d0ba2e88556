#pragma once

#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

#include "local/row_table.h"

class SqliteConnection;

// The whole receivables list (every receivable whose tax number belongs to a customer, with the
// customer's name) as the receivables screen shows it without a search: the rows and the order
// of "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, t.TOTAL,
// t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on c.cpf_cnpj = t.cnpj".
//
// Working it out takes a few times as long as reading it, so the import keeps the list in the
// file (table app_lista_titulos, in the list's order), written in the same transaction that
// replaced TITULOS or CLIENTES. It is used only while it is known to equal the query:
// app_lista_titulos_atual holds one row from the moment the list is written, and triggers stored
// in the file (after every insert, update or delete on either table) delete that row. Whatever
// writes the tables, then (this program, an older version's import, another tool with the same
// number of rows, a change in place), the kept list stops being used at the first write, and the
// list is worked out from the tables again until the next import. A file without the triggers
// exactly as preparar() makes them has no kept list in use either. Only the import turns the
// triggers off, inside its own transaction, and gravar() turns them on again with the new list.
// Everything here runs on the database thread.
namespace ListaTitulos {

// CNPJ, PEDIDO, MODVENDA, PARCELA, VENCIMENTO, EMISSAO, TOTAL, VENDEDOR, DESC, nome.
const QStringList& colunas();

// Works the list out from TITULOS and CLIENTES and hands each row to `linha`: ten values, each
// UTF-8 bytes with their size, or a null pointer for NULL. Throws DatabaseException.
using Linha = std::function<void(const char* const* valores, const int* tamanhos)>;
void percorrer(SqliteConnection& connection, const Linha& linha);

// The kept list's tables and triggers on a file that lacks them (or holds triggers of that name
// that differ, which are made again: the list is then not in use). The record of the kept list
// of earlier versions (app_lista_titulos_origem, which told a current list by the first and last
// row ids of the tables) goes. Part of the schema's preparation.
void preparar(SqliteConnection& connection);
// Whether `sql` is an object of that name that earlier versions made and preparar() removes.
bool formaAnterior(const QString& tipo, const QString& nome, const QString& sql);

// For the import, inside its transaction, before it touches TITULOS or CLIENTES: the triggers go
// (a trigger per row would slow every refill, and a DELETE with triggers cannot empty the table
// at once) and the list is out of use; gravar() or descartar() bring the triggers back.
void suspender(SqliteConnection& connection);
// Writes the list, replacing any kept before, and marks it in use, the triggers in place. Meant
// for the transaction that has just replaced TITULOS or CLIENTES (atomic on its own otherwise).
// Throws DatabaseException; ImportacaoCanceladaException when `cancel` is set meanwhile
// (nothing of it stays).
void gravar(SqliteConnection& connection, const std::atomic_bool* cancel = nullptr);

// Empties the kept list and takes it out of use, the triggers in place (the screen works the list
// out again until the next import).
void descartar(SqliteConnection& connection);

// The kept list, when it is in use and the triggers that keep it current are in the file;
// nullopt otherwise (also when the kept table cannot be read).
std::optional<RowTable> guardada(SqliteConnection& connection);

// The kept list when it is current, else the list worked out now. Throws DatabaseException.
RowTable ler(SqliteConnection& connection);

}  // namespace ListaTitulos
