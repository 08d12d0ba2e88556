#include "extensions/formatter_extension.h"

#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

const QChar kNbsp(0x00A0);

// `value` rounded to cents, as the digits of the integer part and of the two decimals. Rounding
// works on the shortest decimal text that reads back as `value`, so 2.675 (stored as
// 2.67499999...) rounds to 2.68 as a person would expect, and halves go away from zero.
void toCents(double magnitude, std::string* integerPart, std::string* cents) {
  std::array<char, 512> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed);
  std::string text = result.ec == std::errc() ? std::string(buffer.data(), result.ptr) : "0";
  const auto dot = text.find('.');
  std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  fraction.append(3, '0');
  const bool roundUp = fraction[2] >= '5';
  std::string digits = whole + fraction.substr(0, 2);
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0)
      ++digits[i];
    else
      digits.insert(digits.begin(), '1');
  }
  *integerPart = digits.substr(0, digits.size() - 2);
  *cents = digits.substr(digits.size() - 2);
  const auto firstNonZero = integerPart->find_first_not_of('0');
  *integerPart = firstNonZero == std::string::npos ? "0" : integerPart->substr(firstNonZero);
}

bool isAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

QString real(double value) {
  // Built by hand: Qt's pt_BR currency form puts the minus after the symbol.
  if (!std::isfinite(value)) return QStringLiteral("R$") + kNbsp + QStringLiteral("--");
  std::string integerPart;
  std::string cents;
  toCents(std::fabs(value), &integerPart, &cents);
  QString grouped;
  const int n = static_cast<int>(integerPart.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += u'.';
    grouped += QChar::fromLatin1(integerPart[i]);
  }
  const bool zero = integerPart == "0" && cents == "00";
  // A tiny negative that rounds to zero is shown without a sign.
  const QString sign = (value < 0 && !zero) ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("R$") + kNbsp + grouped + u',' + QString::fromLatin1(cents);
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
