/*
 * Parses a UTF-8 buffer of SQL value tuples in one forward pass, driven by a cursor (pos_) and
 * three flags: whether the first tuple was read, whether tuples are in parentheses, and whether
 * the end was reached. next(std::vector<Raw>&) reads one tuple by calling value() once per item.
 * Raw texts point into the input instead of copying it. next(QVariantList&) fills the reused
 * scratch_ vector through that overload and converts each Raw to a QVariant. Malformed input
 * throws through fail() with a 1-based position.
 */
#include "local/tuple_reader.h"

#include <cstring>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

QByteArray TupleReader::Raw::unquoted() const {
  // Without escaped quotes the bytes are returned as they stand; otherwise each quote pair
  // collapses to one, so it''s (5 bytes) becomes it's (4).
  if (!doubledQuotes) return QByteArray(data, size);
  QByteArray out;
  out.reserve(size);
  for (qsizetype i = 0; i < size; ++i) {
    out += data[i];
    // value() ends a text at any single quote, so every quote kept inside is followed by its pair
    // and this skip stays within size.
    if (data[i] == '\'') ++i;  // the second quote of the pair
  }
  return out;
}

TupleReader::TupleReader(const QByteArray& text) : data_(text.constData()), size_(text.size()) {}

// Treats as blank the same four bytes that skipBlanks skips, so true here means next() would find
// no tuple.
bool TupleReader::vazio(const QByteArray& text) {
  for (char c : text)
    if (!isBlank(c)) return false;
  return true;
}

// pos_ may equal size_ at the end of the input; the message then names the byte just past the
// text.
void TupleReader::fail(const char* what) const {
  throw TupleFormatException(
      QStringLiteral("%1 na posição %2").arg(QString::fromUtf8(what)).arg(pos_ + 1).toStdString());
}

void TupleReader::skipBlanks() {
  while (pos_ < size_ && isBlank(data_[pos_])) ++pos_;
}

bool TupleReader::next(QVariantList& row) {
  row.clear();
  // Texts are decoded only here, so the Raw pass makes no copy per value; scratch_ keeps its
  // capacity across calls.
  if (!next(scratch_)) return false;
  row.reserve(qsizetype(scratch_.size()));
  for (const Raw& v : scratch_) {
    switch (v.kind) {
      case Raw::text:
        row.append(QString::fromUtf8(v.unquoted()));
        break;
      case Raw::integer:
        row.append(v.integerValue);
        break;
      case Raw::real:
        row.append(v.realValue);
        break;
      case Raw::null:
        row.append(QVariant());
        break;
    }
  }
  return true;
}

bool TupleReader::next(std::vector<Raw>& row) {
  row.clear();
  if (done_) return false;
  skipBlanks();
  if (!started_) {
    started_ = true;
    if (pos_ >= size_) {
      done_ = true;
      return false;
    }
    // The first non-blank byte fixes the form for the whole text: '(' means a list of
    // parenthesised tuples, anything else a single bare tuple.
    parenthesised_ = data_[pos_] == '(';
  } else {
    // Between tuples: a comma, or the end.
    if (pos_ >= size_) {
      done_ = true;
      return false;
    }
    // A bare tuple only ends at the end of the text, so anything left after it is an error.
    if (!parenthesised_) fail("texto depois do fim da tupla");
    if (data_[pos_] != ',') fail("esperada vírgula entre tuplas");
    ++pos_;
    skipBlanks();
  }

  if (parenthesised_) {
    if (pos_ >= size_ || data_[pos_] != '(') fail("esperado \"(\"");
    ++pos_;
  }
  // Reads a value before looking for any separator, so an empty tuple () or a trailing comma fails
  // inside value().
  for (;;) {
    skipBlanks();
    row.push_back(value());
    skipBlanks();
    if (pos_ >= size_) {
      if (parenthesised_) fail("tupla sem \")\"");
      done_ = true;
      return true;
    }
    const char c = data_[pos_];
    if (c == ',') {
      ++pos_;
      continue;
    }
    if (c == ')' && parenthesised_) {
      ++pos_;
      return true;
    }
    fail("caractere inesperado");
  }
}

TupleReader::Raw TupleReader::value() {
  if (pos_ >= size_) fail("valor ausente");
  Raw out;
  const char c = data_[pos_];
  if (c == '\'') {
    ++pos_;
    const qsizetype start = pos_;
    for (;;) {
      // memchr jumps to the next quote. A quote followed by another is an escaped quote, and the
      // scan goes on past the pair. For 'it''s' this gives data it''s, size 5, with doubledQuotes
      // set.
      const void* q = std::memchr(data_ + pos_, '\'', size_t(size_ - pos_));
      if (!q) {
        pos_ = size_;
        fail("texto sem aspa de fechamento");
      }
      pos_ = static_cast<const char*>(q) - data_;
      if (pos_ + 1 < size_ && data_[pos_ + 1] == '\'') {
        out.doubledQuotes = true;
        pos_ += 2;
        continue;
      }
      out.kind = Raw::text;
      out.data = data_ + start;
      out.size = pos_ - start;
      ++pos_;
      return out;
    }
  }
  if (c == 'N' || c == 'n') {
    if (pos_ + 4 <= size_ &&
        QByteArrayView(data_ + pos_, 4).compare("NULL", Qt::CaseInsensitive) == 0) {
      pos_ += 4;
      out.kind = Raw::null;
      return out;
    }
    fail("valor inválido");
  }
  // A number: [+-]digits[.digits][(e|E)[+-]digits]
  const qsizetype start = pos_;
  if (data_[pos_] == '-' || data_[pos_] == '+') ++pos_;
  qsizetype digits = 0;
  while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++digits;
  bool integer = true;
  if (pos_ < size_ && data_[pos_] == '.') {
    integer = false;
    ++pos_;
    while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++digits;
  }
  if (digits == 0) {
    // A sign alone or a lone '.' has no digits; the cursor goes back so the message names where
    // the value began.
    pos_ = start;
    fail("valor inválido");
  }
  if (pos_ < size_ && (data_[pos_] == 'e' || data_[pos_] == 'E')) {
    integer = false;
    ++pos_;
    if (pos_ < size_ && (data_[pos_] == '-' || data_[pos_] == '+')) ++pos_;
    qsizetype exp = 0;
    while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++exp;
    if (exp == 0) fail("expoente inválido");
  }
  const QByteArrayView literal(data_ + start, pos_ - start);
  // An integer literal that does not fit in qint64 falls through to double, so
  // 99999999999999999999 becomes a real. A '.' or an exponent always gives a real: 1.0 stays a
  // double.
  if (integer) {
    bool ok = false;
    const qint64 v = literal.toLongLong(&ok);
    if (ok) {
      out.kind = Raw::integer;
      out.integerValue = v;
      return out;
    }
  }
  bool ok = false;
  const double d = literal.toDouble(&ok);
  if (!ok) fail("número inválido");
  out.kind = Raw::real;
  out.realValue = d;
  return out;
}
