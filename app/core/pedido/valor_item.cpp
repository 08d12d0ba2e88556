/*
 * Values order items by rounding the stored unit price to cents and multiplying by the quantity.
 * soma adds those line totals, and Util::pegarTotalVenda adds the fixed expenses and formats the
 * result as money. Any value that cannot be read makes the result absent.
 */
#include "pedido/valor_item.h"

#include "util/decimal_reader.h"

namespace ValorItem {

std::optional<Decimal> unitario(const QVariant& valor) {
  const std::optional<DecimalReader::Field> lido = DecimalReader::readField(valor);
  if (!lido) return std::nullopt;
  return lido->exact.rounded(2);
}

// The price is rounded before it is multiplied: 11,2345 becomes 11,23, so 10 of them give 112,30
// rather than 112,345.
Decimal total(const Decimal& valor, const Decimal& qtde) {
  // The records write the price with exactly two decimals: the customer is billed that price.
  return valor.rounded(2) * qtde;
}

std::optional<Decimal> total(const QVariantMap& item) {
  const auto valor = DecimalReader::readField(item.value(QStringLiteral("valor")));
  const auto qtde = DecimalReader::readField(item.value(QStringLiteral("qtde")));
  if (!valor || !qtde) return std::nullopt;
  return total(valor->exact, qtde->exact);
}

std::optional<Decimal> soma(const QList<QVariantMap>& itens) {
  Decimal s;
  for (const QVariantMap& item : itens) {
    const std::optional<Decimal> t = total(item);
    // One unreadable item makes the whole sum absent instead of leaving it short.
    if (!t) return std::nullopt;
    s += *t;
  }
  return s;
}

}  // namespace ValorItem

std::optional<QString> Util::pegarTotalVenda(const QList<QVariantMap>& items,
                                             double despesasFixas) {
  const std::optional<Decimal> despesas = Decimal::fromDouble(despesasFixas);
  const std::optional<Decimal> itens = ValorItem::soma(items);
  if (!despesas || !itens) return std::nullopt;
  return (*despesas + *itens).money();
}
