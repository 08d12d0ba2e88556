#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Formatting helpers of the order records and the order document. (The session helpers of the
// same name space, Util::AUTH and its kin, live with the store: local/sessao.h.)
namespace Util {

// Pads or cuts `value` to `width` characters; side 0 fills on the left, anything else right.
QString completarDados(const QString& value, int width, const QString& fill, int side);

// Totals of the order document, over item rows holding `qtde` and `valor` as text. An item
// without a quantity (or price) adds nothing; one whose quantity or price is there but is not
// a number makes the total absent, since a made-up total must never reach a customer.
// The sum of the quantities, truncated to a whole number, without separators ("6").
std::optional<QString> pegarTotalItens(const QList<QVariantMap>& items);
// `despesasFixas` plus the sum of price x quantity, in money form ("R$ 110,00").
std::optional<QString> pegarTotalVenda(const QList<QVariantMap>& items, double despesasFixas);
}  // namespace Util
