#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

#include "exceptions/tuple_format_exception.h"

// Reads the rows of one table of the import payload, written as SQL value tuples:
//   ('text','it''s, (quoted)',12,-3.5,NULL),(...)      or one tuple without parentheses:
//   'text','text'
// A value is a quoted text (a quote inside written twice), a number or NULL (any letter case).
// Nothing of the text is ever run as SQL: the values are handed on to be bound.
class TupleReader {
 public:
  // One value as it stands in the text. A text points into the input (without its quotes);
  // when `doubledQuotes` is set it still holds each inner quote twice (see unquoted()).
  struct Raw {
    enum Kind : unsigned char { text, integer, real, null };
    Kind kind = null;
    bool doubledQuotes = false;
    const char* data = nullptr;
    qsizetype size = 0;
    qint64 integerValue = 0;
    double realValue = 0;

    QByteArray unquoted() const;  // the text's UTF-8 bytes
  };

  // `text` in UTF-8; it must outlive the reader and every Raw it gives.
  explicit TupleReader(const QByteArray& text);

  // The next tuple into `row` (cleared first). Answers false at the end of the text; throws
  // TupleFormatException, naming the position, at anything that is not a tuple.
  bool next(std::vector<Raw>& row);
  // The same as values: texts as QString, numbers as qint64 or double (as SQLite would store
  // the literal), NULL as a null QVariant.
  bool next(QVariantList& row);

  // Whether the text holds no tuple at all (empty or blanks).
  static bool vazio(const QByteArray& text);

 private:
  [[noreturn]] void fail(const char* what) const;
  void skipBlanks();
  Raw value();

  const char* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
  bool parenthesised_ = false;
  bool started_ = false;
  bool done_ = false;
  std::vector<Raw> scratch_;
};
