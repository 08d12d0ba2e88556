#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "util/decimal.h"

// What an order item is worth, by one rule for every place that shows or sums it: the unit price
// as the item record carries it to the back office (the stored `valor` rounded to cents, half
// away from zero) times the quantity. The editor's tiles and total, the quote (PDF), the payment
// terms an order reaches and the records therefore agree to the cent: 10 x 11,2345 and
// 3 x 3,335 are R$ 122,32 everywhere, as the back office bills them.
namespace ValorItem {

// The unit price the item record writes for `valor`; zero when it is blank, absent when it is
// there but cannot be read as an amount.
std::optional<Decimal> unitario(const QVariant& valor);

// The line total of a unit price (as stored, with any number of decimals) and a quantity.
Decimal total(const Decimal& valor, const Decimal& qtde);

// The line total of an item row (`valor`, `qtde`): a blank price or quantity adds nothing;
// absent when either is there but cannot be read.
std::optional<Decimal> total(const QVariantMap& item);

// The sum of the line totals; absent when any item's total is.
std::optional<Decimal> soma(const QList<QVariantMap>& itens);

}  // namespace ValorItem

// The quote's value total belongs with the rule above (util/ cannot reach the order domain);
// it keeps the name space of the other helpers of the order document, as Util::AUTH does.
namespace Util {

// `despesasFixas` plus the items' line totals, in money form ("R$ 110,00"); absent when an item
// cannot be read or the expenses are not a number, since a made-up total must never reach a
// customer.
std::optional<QString> pegarTotalVenda(const QList<QVariantMap>& items, double despesasFixas);

}  // namespace Util
