#include "util/util.h"

#include <cmath>
#include <optional>

#include "util/decimal_reader.h"

QString Util::completarDados(const QString& value, int width, const QString& fill, int side) {
  if (width <= 0) return QString();
  // Widths count characters, as the back office reads them: a letter outside the basic plane
  // (a UTF-16 surrogate pair) is one character, and so is each accented letter.
  const QList<uint> letras = value.toUcs4();
  if (letras.size() >= width) return QString::fromUcs4(letras.constData(), width);
  // No fill character: nothing to pad with, the value stays as it is.
  const QList<uint> preenchimento = fill.toUcs4();
  if (preenchimento.isEmpty()) return value;
  const qsizetype faltam = width - letras.size();
  // A fill of several characters is repeated and cut, so the field still has exactly `width`.
  QList<uint> padding;
  padding.reserve(faltam);
  for (qsizetype i = 0; i < faltam; ++i) padding.append(preenchimento.at(i % preenchimento.size()));
  const QString pad = QString::fromUcs4(padding.constData(), padding.size());
  return side == 0 ? pad + value : value + pad;
}

std::optional<QString> Util::pegarTotalItens(const QList<QVariantMap>& items) {
  double soma = 0;
  for (const QVariantMap& item : items) {
    const auto qtde = DecimalReader::readField(item.value(QStringLiteral("qtde")));
    if (!qtde) return std::nullopt;
    soma += qtde->value;
  }
  const double inteiro = std::trunc(soma);
  if (!std::isfinite(inteiro)) return std::nullopt;
  // "+ 0.0" turns the negative zero of a total like -0.5 into 0, printed without a sign.
  return QString::number(inteiro + 0.0, 'f', 0);
}
