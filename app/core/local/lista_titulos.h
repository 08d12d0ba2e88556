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
// replaced TITULOS or CLIENTES. Beside it, app_lista_titulos_origem records the first and last
// row id of each of the two tables when the list was written (two lookups in their trees, where
// counting the rows would read them all): a kept list whose tables no longer match, because rows
// were added at the end or removed from either end, or the tables emptied and filled again with
// another number of rows, is not used, and the list is worked out again. No writer of this
// program changes those tables outside the import; a file without the kept list (new, restored
// from an older copy, imported by an older version) is worked out the same way.
// Everything here runs on the database thread.
namespace ListaTitulos {

// CNPJ, PEDIDO, MODVENDA, PARCELA, VENCIMENTO, EMISSAO, TOTAL, VENDEDOR, DESC, nome.
const QStringList& colunas();

// Works the list out from TITULOS and CLIENTES and hands each row to `linha`: ten values, each
// UTF-8 bytes with their size, or a null pointer for NULL. Throws DatabaseException.
using Linha = std::function<void(const char* const* valores, const int* tamanhos)>;
void percorrer(SqliteConnection& connection, const Linha& linha);

// Writes the list and its record of origin, replacing any kept before. Meant for the
// transaction that has just replaced TITULOS or CLIENTES (atomic on its own otherwise).
// Throws DatabaseException; ImportacaoCanceladaException when `cancel` is set meanwhile
// (nothing of it stays).
void gravar(SqliteConnection& connection, const std::atomic_bool* cancel = nullptr);

// Drops the kept list (the screen works it out again until the next import).
void descartar(SqliteConnection& connection);

// The kept list, when there is one and its tables are as it was written from; nullopt
// otherwise (also when the kept table cannot be read).
std::optional<RowTable> guardada(SqliteConnection& connection);

// The kept list when it is current, else the list worked out now. Throws DatabaseException.
RowTable ler(SqliteConnection& connection);

}  // namespace ListaTitulos
