/*
 * Keeps a sign, a text of magnitude digits and a scale, and does schoolbook arithmetic on the
 * digit texts. Operands are aligned to one scale by digitsAt before adding, subtracting or
 * comparing, and every result passes through normalise so equal values share one form, which the
 * defaulted operator== needs. Rounding, cents and the text forms all start from rounded().
 */
#include "util/decimal.h"

#include <QList>
#include <array>
#include <charconv>
#include <cmath>

namespace {

const QChar kNbsp(0x00A0);

// Magnitudes as digit texts without leading zeros, aligned to the same scale by the caller.
int compareMagnitude(const QByteArray& a, const QByteArray& b) {
  // Without leading zeros the longer text is the bigger; equal lengths compare digit by digit as
  // text, so 120 against 99 gives 1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QByteArray addMagnitude(const QByteArray& a, const QByteArray& b) {
  QByteArray out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  // Walks both texts from their last digit and runs on while a carry remains, so 95 + 7 yields
  // 102.
  for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
    const int d = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + carry;
    out.prepend(char('0' + d % 10));
    carry = d / 10;
  }
  return out;
}

// a - b with a >= b.
QByteArray subtractMagnitude(const QByteArray& a, const QByteArray& b) {
  QByteArray out(a.size(), '0');
  int borrow = 0;
  for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
    // The borrow moves left: 100 - 1 gives 099, whose leading zero normalise removes.
    int d = (a[i] - '0') - (j >= 0 ? b[j] - '0' : 0) - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    out[i] = char('0' + d);
  }
  return out;
}

QByteArray multiplyMagnitude(const QByteArray& a, const QByteArray& b) {
  if (a.isEmpty() || b.isEmpty()) return {};
  // Digit i times digit j adds at i + j + 1; a.size() + b.size() places hold any product, as 99 *
  // 99 = 9801 fills four.
  QList<int> acc(a.size() + b.size(), 0);
  for (qsizetype i = a.size() - 1; i >= 0; --i)
    for (qsizetype j = b.size() - 1; j >= 0; --j) acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  for (qsizetype k = acc.size() - 1; k > 0; --k) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  QByteArray out;
  out.reserve(acc.size());
  for (int d : acc) out.append(char('0' + d));
  return out;
}

QByteArray incrementMagnitude(const QByteArray& a) {
  return addMagnitude(a, QByteArrayLiteral("1"));
}

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

void Decimal::normalise() {
  qsizetype lead = 0;
  while (lead < digits_.size() && digits_[lead] == '0') ++lead;
  digits_.remove(0, lead);
  while (scale_ > 0 && !digits_.isEmpty() && digits_.back() == '0') {
    digits_.chop(1);
    --scale_;
  }
  // Zero has one form: no digits, scale 0, not negative.
  if (digits_.isEmpty()) {
    scale_ = 0;
    negative_ = false;
  }
}

QByteArray Decimal::digitsAt(int scale) const {
  if (digits_.isEmpty()) return {};
  // Pads zeros on the right: digits 125 at scale 2, read at scale 4, give 12500; zero stays empty.
  return digits_ + QByteArray(scale - scale_, '0');
}

Decimal Decimal::fromInteger(qint64 value) {
  Decimal d;
  d.negative_ = value < 0;
  // The magnitude as unsigned, so the most negative value is whole too.
  const quint64 m = value < 0 ? quint64(0) - quint64(value) : quint64(value);
  d.digits_ = QByteArray::number(m);
  d.normalise();
  return d;
}

std::optional<Decimal> Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Fixed notation, as few digits as read back as the same double: never an exponent.
  std::array<char, 512> buffer{};
  const auto r =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc()) return std::nullopt;
  return fromPlainText(QString::fromLatin1(buffer.data(), r.ptr - buffer.data()));
}

std::optional<Decimal> Decimal::fromPlainText(QStringView text) {
  Decimal d;
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    d.negative_ = text[i] == u'-';
    ++i;
  }
  bool point = false;
  bool anyDigit = false;
  // Each digit after the point raises the scale: "-12.50" gives digits 1250 at scale 2, which
  // normalise makes 125 at scale 1.
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isDigit(c)) {
      d.digits_.append(char(c.unicode()));
      if (point) ++d.scale_;
      anyDigit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // A sign or a point alone is refused.
  if (!anyDigit) return std::nullopt;
  d.normalise();
  return d;
}

Decimal Decimal::operator-() const {
  Decimal d = *this;
  // Zero keeps no sign, so -0 equals 0.
  if (!d.isZero()) d.negative_ = !d.negative_;
  return d;
}

Decimal Decimal::operator+(const Decimal& o) const {
  const int scale = std::max(scale_, o.scale_);
  const QByteArray a = digitsAt(scale);
  const QByteArray b = o.digitsAt(scale);
  Decimal d;
  d.scale_ = scale;
  // Equal signs add magnitudes; otherwise the larger magnitude keeps its sign: 2.5 + (-3) aligns
  // to 25 and 30, takes 30 - 25 = 5 with the minus, giving -0.5.
  if (negative_ == o.negative_) {
    d.digits_ = addMagnitude(a, b);
    d.negative_ = negative_;
  } else if (compareMagnitude(a, b) >= 0) {
    d.digits_ = subtractMagnitude(a, b);
    d.negative_ = negative_;
  } else {
    d.digits_ = subtractMagnitude(b, a);
    d.negative_ = o.negative_;
  }
  d.normalise();
  return d;
}

Decimal Decimal::operator-(const Decimal& o) const {
  return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const {
  Decimal d;
  d.digits_ = multiplyMagnitude(digits_, o.digits_);
  // Scales add: 1.5 * 0.2 is 15 * 2 = 30 at scale 2, normalised to 0.3.
  d.scale_ = scale_ + o.scale_;
  d.negative_ = negative_ != o.negative_;
  d.normalise();
  return d;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  // Signs decide first; zero is never negative, so it sorts above every negative.
  if (negative_ != o.negative_)
    return negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  const int scale = std::max(scale_, o.scale_);
  const int c = compareMagnitude(digitsAt(scale), o.digitsAt(scale));
  // Between negatives the larger magnitude is the smaller value.
  const int signedC = negative_ ? -c : c;
  return signedC < 0 ? std::strong_ordering::less
                     : (signedC > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::rounded(int places) const {
  if (places < 0) places = 0;
  if (scale_ <= places) return *this;
  // 0.5 to 0 places has keep 0 and first digit '5', rounding to 1; 0.004 has keep -2 and first
  // digit '0', rounding to 0.
  const qsizetype keep = digits_.size() - (scale_ - places);
  // The first digit dropped: an implied leading zero when nothing of the digits is kept.
  const char first = keep >= 0 && keep < digits_.size() ? digits_[keep] : '0';
  Decimal d;
  d.digits_ = keep > 0 ? digits_.left(keep) : QByteArray();
  // Only the first dropped digit decides and the magnitude is raised, so halves go away from zero
  // for both signs.
  if (first >= '5') d.digits_ = incrementMagnitude(d.digits_.isEmpty() ? "0" : d.digits_);
  d.scale_ = places;
  d.negative_ = negative_;
  d.normalise();
  return d;
}

std::optional<qint64> Decimal::cents() const {
  const Decimal r = rounded(2);
  const QByteArray digits = r.digitsAt(2);
  if (digits.isEmpty()) return 0;
  // Eighteen digits always fit qint64; longer texts are refused.
  if (digits.size() > 18) return std::nullopt;
  const qint64 v = digits.toLongLong();
  return r.negative_ ? -v : v;
}

std::optional<qint64> Decimal::toInteger() const {
  if (scale_ > 0) return std::nullopt;
  if (digits_.isEmpty()) return 0;
  if (digits_.size() > 18) return std::nullopt;
  const qint64 v = digits_.toLongLong();
  return negative_ ? -v : v;
}

double Decimal::toDouble() const {
  return shortest().toDouble();
}

QString Decimal::fixed(int places, QChar separator) const {
  if (places < 0) places = 0;
  const Decimal r = rounded(places);
  QByteArray digits = r.digitsAt(places);
  // Pads so a digit precedes the point: 0.05 at 2 places has digits 5, padded to 005, giving 0.05.
  if (digits.size() < places + 1) digits.prepend(QByteArray(places + 1 - digits.size(), '0'));
  QString out;
  // r is normalised, so a value rounding to zero shows no minus.
  if (r.negative_) out += u'-';
  out += QString::fromLatin1(digits.left(digits.size() - places));
  if (places > 0) out += separator + QString::fromLatin1(digits.right(places));
  return out;
}

QString Decimal::shortest() const {
  return fixed(std::max(scale_, 1));
}

QString Decimal::money() const {
  const Decimal r = rounded(2);
  QByteArray digits = r.digitsAt(2);
  if (digits.size() < 3) digits.prepend(QByteArray(3 - digits.size(), '0'));
  const QByteArray whole = digits.left(digits.size() - 2);
  QString grouped;
  const qsizetype n = whole.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A dot goes before each digit that has a multiple of three digits after it: 1234567 becomes
    // 1.234.567.
    if (i > 0 && (n - i) % 3 == 0) grouped += u'.';
    grouped += QChar::fromLatin1(whole[i]);
  }
  return (r.negative_ ? QStringLiteral("-R$") : QStringLiteral("R$")) + kNbsp + grouped + u',' +
         QString::fromLatin1(digits.right(2));
}

int Decimal::integerDigits() const {
  // The whole digits are those above the scale; 0.5 has none and counts as 1.
  return int(std::max<qsizetype>(1, digits_.size() - scale_));
}
