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

// The order document's item total, over item rows holding `qtde` as text: the sum of the
// quantities, truncated to a whole number, without separators ("6"). An item without a quantity
// adds nothing; one whose quantity is there but is not a number makes the total absent, since a
// made-up total must never reach a customer. (Its value total, Util::pegarTotalVenda, lives
// with the rule of an item's value: pedido/valor_item.h.)
std::optional<QString> pegarTotalItens(const QList<QVariantMap>& items);
}  // namespace Util
