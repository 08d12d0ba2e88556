#pragma once

#include <QString>
#include <optional>

#include "local/database_helper.h"
#include "util/decimal.h"

// The small rules of the product screens: reading the figures packed in a product row, the
// quantity box, the sales multiple, and how prices are written into an order item.
namespace ProdutoRegras {

// The shortest decimal text with a point that reads back as `value`, with at least one digit
// after the point: 10 -> "10.0", 11.5 -> "11.5", 12.35 -> "12.35". Never an exponent.
QString decimalCurto(double value);

// `value` rounded to a whole number (halves away from zero), without decimals.
QString semDecimais(double value);

// A decimal text with "," or "." as separator; absent when blank or not a number.
std::optional<double> lerDecimal(const QVariant& value);

// The largest quantity an order item can carry: the item record's quantity field holds six
// digits, and a larger number would reach the back office cut into another quantity.
inline constexpr qint64 kQuantidadeMaxima = 999999;

// A whole number of 1 or more typed in a box (surrounding blanks ignored, no decimals). A
// number too long to be read at all answers the largest qint64, so that it is refused as too
// large, not as unreadable.
std::optional<qint64> quantidadeValida(const QString& texto);

// The product's sales multiple: `multi` when the row has that key (an order item being edited,
// whose `desc2` holds the item's quantity), else `desc2`; 1 when that value is blank or not a
// positive number.
double multiplo(const Row& produto);

// The order a product screen works for, from its route argument: ids are text everywhere
// ("0120051" keeps its zero). Empty for none: no argument, or the home menu's 0.
QString idPedido(const QVariant& argumento);

// What the quantity box starts with: desc2 without decimals, or "1" when desc2 is empty, "000",
// not a number or below 1.
QString quantidadeInicial(const Row& produto);

// What the quantity box is refilled with when it is emptied: desc2 (or 0) without decimals.
QString quantidadeAoEsvaziar(const Row& produto);

// The rounding of a quantity to the sales multiple `m` (only for m > 1).
struct AjusteMultiplo {
  bool adicionar = true;         // the quantity is a multiple: go on adding
  QString quantidade;            // what the quantity box shows now
  std::optional<QString> aviso;  // the information banner when the quantity was changed
};
AjusteMultiplo ajustarMultiplo(int quantidade, double m);

// The stock figure of the description's tail ("30 Qtde", "7 Dias" -> 30, 7); absent when the
// tail does not hold one.
std::optional<qint64> estoqueDaDescricao(const QString& descricao);
// The price of the description's tail ("0012,50" -> 12.5); absent when it is not a number.
std::optional<double> precoDaDescricao(const QString& descricao);

// Each blank-separated word with its first letter in upper case and the rest in lower case.
QString tituloCapitalizado(const QString& nome);

// The amounts of a price row (TABPRECO's `valor` and `st`) as the detail shows them, exact:
// `st` counts only for an order whose customer has it added to the price (`comSt`). A value
// that cannot be read counts as 0, as the price table shows it.
struct ValoresPreco {
  Decimal valor;
  Decimal st;
  Decimal comSt;  // valor + st: the unit price an item of this row is written with
};
ValoresPreco valoresPreco(const Row& preco, bool comSt);

// The two totals under the quantity box for the price row chosen (none: 0), by the rule of an
// order item's value (the price as the item record carries it, times the quantity), so that
// "Total com ST" is what the editor and the records will show for the item. The quantity is the
// box's text with its commas removed; both are absent while it is not a number.
struct TotaisQuantidade {
  std::optional<Decimal> semSt;
  std::optional<Decimal> comSt;
};
TotaisQuantidade totaisQuantidade(const std::optional<Row>& preco, bool comSt,
                                  const QString& quantidade);

}  // namespace ProdutoRegras
