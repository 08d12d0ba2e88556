#include "features/titulo/titulo_formato.h"

#include "extensions/formatter_extension.h"
#include "util/decimal_reader.h"

namespace TituloFormato {

std::optional<QString> total(const QString& texto) {
  // The reader accepts "," as the decimal separator and refuses thousands separators, words,
  // NaN and infinities: "1.234,50" is not read as 1.23450.
  const std::optional<double> valor = DecimalReader::read(texto);
  if (!valor) return std::nullopt;
  return real(*valor);
}

std::optional<QString> vencimento(const QString& texto) {
  if (texto.size() < 4) return std::nullopt;
  return texto.left(2) + u'/' + texto.mid(2, 2) + u'/' + texto.mid(4);
}

}  // namespace TituloFormato
