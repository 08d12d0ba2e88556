#include "features/titulo/titulo_formato.h"

#include "extensions/formatter_extension.h"
#include "util/decimal_reader.h"

namespace TituloFormato {

std::optional<QString> total(const QString& texto) {
  // The amounts' reader: "," or "." as the decimal separator, thousands separators where the
  // text leaves no doubt ("1.234,50" is 1234.50, never 1.2345); words, NaN and infinities refused.
  const std::optional<double> valor = DecimalReader::read(texto);
  if (!valor) return std::nullopt;
  return real(*valor);
}

std::optional<QString> vencimento(const QString& texto) {
  if (texto.size() < 4) return std::nullopt;
  return texto.left(2) + u'/' + texto.mid(2, 2) + u'/' + texto.mid(4);
}

}  // namespace TituloFormato
