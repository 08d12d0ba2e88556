#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class SqliteConnection;

// Moving an order's items to another negotiation (price table) and pricing them from it.
namespace NegociacaoPedido {

struct Resultado {
  bool enviado = false;  // the order was sent: nothing changed (it went with its prices)
  int movidos = 0;       // items moved to `para` (or back to `de`)
  QStringList semPreco;  // products no table prices: left exactly as they were
};

// Moves the order's items (all of them, or those of `de`) to the negotiation `para` and prices
// each from `para`'s table with the rule of adding an item: the table's price, plus its ST when
// the customer's ST flag (DESC01) is "1" (or unknown), and the table's cost as the cost. An item
// `para`'s table cannot price (no row, a price of 0 or less, a value that cannot be read) goes back
// to `de` at `de`'s price under the same rule; one neither table prices keeps its negotiation and
// price and is named in `semPreco`. All in one transaction, on the database thread. Names are
// compared trimmed.
Resultado alterar(SqliteConnection& connection, QString de, const QString& id, QString para);

// The same from the GUI thread. Throws DatabaseException when the database refuses it (nothing
// changed).
QCoro::Task<Resultado> alterarNegociacao(QString de, QString id, QString para);

// The unit price and cost an item gets from a product's price rows (tbpreco, valor, custo, st)
// under the table `tabela`: absent when the table has no row for it, a value cannot be read or
// the price is not above zero. `comSt`: the ST amount is added to the price.
struct Preco {
  QString valor;  // shortest decimal text with a point ("12.5", "10.0")
  QString custo;
};
std::optional<Preco> precoNaTabela(const QVariantList& linhas, const QString& tabela, bool comSt);

}  // namespace NegociacaoPedido
