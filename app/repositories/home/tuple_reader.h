#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

// A table value of the import payload that is not a list of SQL value tuples.
class TupleFormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the rows of one table of the import payload, written as SQL value tuples:
//   ('text','it''s, (quoted)',12,-3.5,NULL),(...)      or one tuple without parentheses:
//   'text','text'
// A value is a quoted text (a quote inside written twice), a number or NULL (any letter case).
// Texts become QString, numbers qint64 or double (as SQLite would store the literal), NULL a null
// QVariant. Nothing of the text is ever run as SQL: the values are handed on to be bound.
class TupleReader {
 public:
  explicit TupleReader(const QString& text);

  // The next tuple into `row` (cleared first). Answers false at the end of the text; throws
  // TupleFormatException, naming the position, at anything that is not a tuple.
  bool next(QVariantList& row);
  qsizetype position() const { return pos_; }

  // Whether the text holds no tuple at all (empty or blanks).
  static bool vazio(const QString& text);

 private:
  [[noreturn]] void fail(const char* what) const;
  void skipBlanks();
  QVariant value();

  const QChar* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
  bool parenthesised_ = false;
  bool started_ = false;
  bool done_ = false;
};
