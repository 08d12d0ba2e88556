#include "extensions/formatter_extension.h"

#include <QStringList>
#include <optional>

namespace {

const QChar kNbsp(0x00A0);

bool isAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Latin letters that have no canonical decomposition: dropped, "Ærø Łódź" would reach the back
// office as "r odz". Each is written as the plain letters a reader of the name would use.
const char* semDecomposicao(char16_t u) {
  static const struct {
    char16_t letra;
    const char* latinas;
  } kLetras[] = {
      {u'Æ', "AE"}, {u'æ', "ae"}, {u'Ø', "O"},  {u'ø', "o"},  {u'Ł', "L"}, {u'ł', "l"},
      {u'ß', "ss"}, {u'ẞ', "SS"}, {u'Œ', "OE"}, {u'œ', "oe"}, {u'Đ', "D"}, {u'đ', "d"},
      {u'Ð', "D"},  {u'ð', "d"},  {u'Þ', "TH"}, {u'þ', "th"}, {u'ı', "i"}, {u'Ħ', "H"},
      {u'ħ', "h"},  {u'Ŧ', "T"},  {u'ŧ', "t"},  {u'Ŀ', "L"},  {u'ŀ', "l"}, {u'Ĳ', "IJ"},
      {u'ĳ', "ij"}, {u'Ŋ', "N"},  {u'ŋ', "n"},  {u'ſ', "s"},  {u'ƒ', "f"}, {u'Ɨ', "I"},
      {u'ɨ', "i"},  {u'Ƶ', "Z"},  {u'ƶ', "z"},  {u'Ǥ', "G"},  {u'ǥ', "g"},
  };
  for (const auto& l : kLetras)
    if (l.letra == u) return l.latinas;
  return nullptr;
}

}  // namespace

QString real(double value) {
  // From the shortest decimal text that reads back as `value`: 2.675 (stored as 2.67499...)
  // rounds to 2,68 as a person reading it expects.
  const std::optional<Decimal> d = Decimal::fromDouble(value);
  if (!d) return QStringLiteral("R$") + kNbsp + QStringLiteral("--");
  return d->money();
}

QString real(const Decimal& value) {
  return value.money();
}

QString formatCPFOrCNPJ(const QString& text) {
  const QString d = removeText(text);
  if (d.size() == 11)
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
  if (d.size() >= 14)
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' +
           d.mid(12, 2);
  // Fewer than 11, or 12-13 digits: no known tax-number form, so the text is shown as typed.
  return text;
}

QString tratarValorApi(const QString& descricao) {
  if (descricao.size() < 14) return QString();
  return descricao.mid(descricao.size() - 14, 7);
}

QString tratarEstoqueApi(const QString& descricao) {
  if (descricao.size() < 7) return descricao;
  const QChar kind = descricao.at(descricao.size() - 7);
  const QString digits = descricao.right(6);
  for (QChar c : digits)
    if (!isAsciiDigit(c)) return descricao;
  const QString number = QString::number(digits.toInt());
  if (kind == u'D') return number + QStringLiteral(" Dias");
  if (kind == u'E') return number + QStringLiteral(" Qtde");
  return descricao;
}

QString sanitizeText(const QString& text) {
  // Canonical decomposition splits "ã" into "a" + a combining tilde, which the filter then drops.
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (QChar c : decomposed) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
        u == u'/' || u == u' ')
      out += c;
    else if (const char* latinas = semDecomposicao(u))
      out += QLatin1String(latinas);
  }
  return out;
}

QString removeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (isAsciiDigit(c)) out += c;
  return out;
}

QString toTitleCase(const QString& text) {
  QStringList words = text.split(u' ');
  for (QString& word : words) {
    if (word.isEmpty()) continue;
    word = word.left(1).toUpper() + word.mid(1).toLower();
  }
  return words.join(u' ');
}
