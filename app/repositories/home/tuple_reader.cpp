/*
 * Reads SQL value tuples from a QString one row at a time, through a cursor over the text's
 * characters. On its first call, next() decides whether the text is a list of parenthesised tuples
 * or one bare tuple. It then reads comma-separated values through value(), which knows quoted
 * texts, NULL and numbers. Malformed input throws TupleFormatException through fail(), naming a
 * position that counts from 1.
 */
#include "repositories/home/tuple_reader.h"

namespace {

bool isBlank(QChar c) {
  return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}
bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

// Only a pointer into the text's characters is kept, so the QString must outlive the reader and
// stay unchanged.
TupleReader::TupleReader(const QString& text) : data_(text.constData()), size_(text.size()) {}

bool TupleReader::vazio(const QString& text) {
  for (QChar c : text)
    if (!isBlank(c)) return false;
  return true;
}

void TupleReader::fail(const char* what) const {
  throw TupleFormatException(
      QStringLiteral("%1 na posição %2").arg(QString::fromUtf8(what)).arg(pos_ + 1).toStdString());
}

void TupleReader::skipBlanks() {
  while (pos_ < size_ && isBlank(data_[pos_])) ++pos_;
}

bool TupleReader::next(QVariantList& row) {
  row.clear();
  if (done_) return false;
  skipBlanks();
  if (!started_) {
    started_ = true;
    if (pos_ >= size_) {
      done_ = true;
      return false;
    }
    // The first non-blank character fixes the form for the whole text: "(" means a list of tuples,
    // anything else one bare tuple.
    parenthesised_ = data_[pos_] == u'(';
  } else {
    // Between tuples: a comma, or the end.
    if (pos_ >= size_) {
      done_ = true;
      return false;
    }
    if (!parenthesised_) fail("texto depois do fim da tupla");
    if (data_[pos_] != u',') fail("esperada vírgula entre tuplas");
    ++pos_;
    skipBlanks();
  }

  if (parenthesised_) {
    if (pos_ >= size_ || data_[pos_] != u'(') fail("esperado \"(\"");
    ++pos_;
  }
  for (;;) {
    skipBlanks();
    // An empty tuple "()" fails here, since value() finds no digits at ")".
    row.append(value());
    skipBlanks();
    if (pos_ >= size_) {
      // A parenthesised tuple cut off by the end fails; a bare tuple ends here.
      if (parenthesised_) fail("tupla sem \")\"");
      done_ = true;
      return true;
    }
    const QChar c = data_[pos_];
    if (c == u',') {
      ++pos_;
      continue;
    }
    if (c == u')' && parenthesised_) {
      ++pos_;
      return true;
    }
    fail("caractere inesperado");
  }
}

QVariant TupleReader::value() {
  if (pos_ >= size_) fail("valor ausente");
  const QChar c = data_[pos_];
  if (c == u'\'') {
    ++pos_;
    QString text;
    qsizetype runStart = pos_;
    for (;;) {
      if (pos_ >= size_) fail("texto sem aspa de fechamento");
      if (data_[pos_] == u'\'') {
        // Text is copied a run at a time. A doubled quote adds one quote and starts a new run, so
        // 'it''s' gives it's.
        text.append(data_ + runStart, pos_ - runStart);
        if (pos_ + 1 < size_ && data_[pos_ + 1] == u'\'') {
          text.append(u'\'');
          pos_ += 2;
          runStart = pos_;
          continue;
        }
        ++pos_;
        return text;
      }
      ++pos_;
    }
  }
  // NULL in any letter case is the only word accepted; other letters fail as a number without
  // digits.
  if (c == u'N' || c == u'n') {
    if (pos_ + 4 <= size_ &&
        QStringView(data_ + pos_, 4).compare(u"NULL", Qt::CaseInsensitive) == 0) {
      pos_ += 4;
      return QVariant();
    }
    fail("valor inválido");
  }
  // A number: [+-]digits[.digits][(e|E)[+-]digits]
  const qsizetype start = pos_;
  if (data_[pos_] == u'-' || data_[pos_] == u'+') ++pos_;
  qsizetype digits = 0;
  while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++digits;
  bool integer = true;
  if (pos_ < size_ && data_[pos_] == u'.') {
    integer = false;
    ++pos_;
    while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++digits;
  }
  // A lone sign or dot fails here, while ".5" and "5." pass this check with one digit each.
  if (digits == 0) {
    // Rewinding makes the error name the value's first character.
    pos_ = start;
    fail("valor inválido");
  }
  if (pos_ < size_ && (data_[pos_] == u'e' || data_[pos_] == u'E')) {
    integer = false;
    ++pos_;
    if (pos_ < size_ && (data_[pos_] == u'-' || data_[pos_] == u'+')) ++pos_;
    qsizetype exp = 0;
    while (pos_ < size_ && isDigit(data_[pos_])) ++pos_, ++exp;
    if (exp == 0) fail("expoente inválido");
  }
  const QStringView literal(data_ + start, pos_ - start);
  if (integer) {
    bool ok = false;
    // An integer too big for qint64, such as 99999999999999999999, fails here and is read as a
    // double instead.
    const qint64 v = literal.toLongLong(&ok);
    if (ok) return v;
  }
  bool ok = false;
  const double d = literal.toDouble(&ok);
  if (!ok) fail("número inválido");
  return d;
}
