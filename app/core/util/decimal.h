#pragma once

#include <QByteArray>
#include <QString>
#include <compare>
#include <optional>

// An amount as its decimal digits, exactly: "2.675" stays 2.675 and rounds to 2.68, where the
// nearest binary double (2.67499999...) would round to 2.67. Sums and products of amounts are
// exact too, so a total of items reads the same here, on the screen, in the quote and in the
// records the back office receives.
//
// Values come from DecimalReader (texts of the database, the server or a field) or from an integer.
class Decimal {
 public:
  // Zero.
  Decimal() = default;
  static Decimal fromInteger(qint64 value);
  // The shortest decimal text that reads back as `value` (10.1 -> 10.1, not 10.0999...); absent
  // for NaN and infinities.
  static std::optional<Decimal> fromDouble(double value);
  // A plain decimal text: an optional sign, digits, at most one "." and digits. Absent for
  // anything else (DecimalReader reads every other form people and servers write).
  static std::optional<Decimal> fromPlainText(QStringView text);

  bool isZero() const { return digits_.isEmpty(); }
  bool isNegative() const { return negative_; }

  Decimal operator+(const Decimal& other) const;
  Decimal operator-(const Decimal& other) const;
  Decimal operator*(const Decimal& other) const;
  Decimal operator-() const;
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

  std::strong_ordering operator<=>(const Decimal& other) const;
  bool operator==(const Decimal& other) const = default;

  // Rounded to `places` decimals, halves away from zero (2.675 -> 2.68, -0.125 -> -0.13).
  Decimal rounded(int places) const;
  // The amount in cents (rounded as above); absent when it does not fit 64 bits.
  std::optional<qint64> cents() const;
  // The integer part when the value is whole and fits 64 bits.
  std::optional<qint64> toInteger() const;
  double toDouble() const;

  // Exactly `places` decimals after `separator`, rounded as above, no grouping, a "-" in front
  // of a negative that does not round to zero: "12.5", 2, ',' -> "12,50"; "3.0", 0 -> "3".
  QString fixed(int places, QChar separator = u'.') const;
  // The shortest text with a point and at least one digit after it: "10.0", "12.35", "-0.5".
  QString shortest() const;
  // Brazilian money: "R$", a non-breaking space, "." between thousands and "," before exactly
  // two decimals, rounded as above; a negative reads "-R$ 1.234,50".
  QString money() const;
  // Digits before the point of the absolute value (0 -> 1): how wide the whole number is.
  int integerDigits() const;

 private:
  // The magnitude's digits without leading zeros (empty for zero); the last `scale_` of them are
  // the decimals, without trailing zeros.
  QByteArray digits_;
  int scale_ = 0;
  bool negative_ = false;

  void normalise();
  // The magnitude's digits with exactly `scale` decimals (scale >= scale_).
  QByteArray digitsAt(int scale) const;
};
