/*
 * Appends an incremental update to a finished PDF that adds /Author to its information dictionary.
 * readTrailer takes /Size, /Root, /Info, /ID and the startxref offset from the last trailer. When
 * /Info exists, objectOffset finds its byte offset in the classic xref table and objectDictionary
 * cuts its "<< ... >>" out. withAuthor writes that object again under the same number, followed by
 * a one-entry xref section and a trailer whose /Prev points at the old section. Any piece that
 * cannot be read makes withAuthor answer nullopt.
 */
#include "pdf/pdf_info_update.h"

#include <QRegularExpression>

namespace {

// Fields of the last trailer; size is the first unused object number, so a new object takes that
// number.
struct Trailer {
  qint64 size = 0;
  QByteArray root;  // "2 0 R"
  std::optional<qint64> infoNumber;
  qint64 infoGeneration = 0;
  QByteArray id;          // "/ID [...]" when the file has one
  qint64 xrefOffset = 0;  // where the last cross-reference section starts
};

// The last "startxref" and the trailer dictionary before it.
std::optional<Trailer> readTrailer(const QByteArray& pdf) {
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  if (startxref < 0) return std::nullopt;
  // Searching backward from the last startxref picks the newest trailer, so a file already updated
  // incrementally is read at its latest revision.
  const qsizetype trailerAt = pdf.lastIndexOf("trailer", startxref);
  if (trailerAt < 0) return std::nullopt;
  const QString tail = QString::fromLatin1(pdf.mid(trailerAt));
  // dict stops at startxref, so the /Size, /Root, /Info and /ID patterns cannot match past the
  // trailer; the startxref number itself is read from tail.
  const QString dict = tail.left(tail.indexOf(QLatin1String("startxref")));

  Trailer t;
  const auto number = [&](const QString& pattern, const QString& text) -> std::optional<qint64> {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toLongLong();
  };
  const auto size = number(QStringLiteral("/Size\\s+(\\d+)"), dict);
  const auto xref = number(QStringLiteral("startxref\\s+(\\d+)"), tail);
  const QRegularExpressionMatch root =
      QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(dict);
  // /Size, startxref and /Root are required; /Info and /ID are optional.
  if (!size || !xref || !root.hasMatch()) return std::nullopt;
  t.size = *size;
  t.xrefOffset = *xref;
  t.root = root.captured(1).toLatin1();
  const QRegularExpressionMatch info =
      QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R")).match(dict);
  if (info.hasMatch()) {
    t.infoNumber = info.captured(1).toLongLong();
    t.infoGeneration = info.captured(2).toLongLong();
  }
  const QRegularExpressionMatch id =
      QRegularExpression(QStringLiteral("/ID\\s*\\[[^\\]]*\\]")).match(dict);
  if (id.hasMatch()) t.id = id.captured(0).toLatin1();
  return t;
}

// The byte offset of object `number` from the cross-reference table at `xrefOffset`.
std::optional<qint64> objectOffset(const QByteArray& pdf, qint64 xrefOffset, qint64 number) {
  // Only a classic table starting with the keyword "xref" is read; anything else at that offset
  // answers nullopt.
  if (xrefOffset < 0 || xrefOffset >= pdf.size() || !pdf.mid(xrefOffset).startsWith("xref"))
    return std::nullopt;
  qsizetype pos = xrefOffset + 4;
  const auto skipSpace = [&] {
    while (pos < pdf.size() && QChar::isSpace(uchar(pdf[pos]))) ++pos;
  };
  const auto readNumber = [&]() -> std::optional<qint64> {
    skipSpace();
    const qsizetype start = pos;
    while (pos < pdf.size() && pdf[pos] >= '0' && pdf[pos] <= '9') ++pos;
    if (pos == start) return std::nullopt;
    return pdf.mid(start, pos - start).toLongLong();
  };
  // Subsections "first count" followed by 20-byte entries, until the trailer.
  while (true) {
    skipSpace();
    if (pdf.mid(pos, 7) == "trailer") return std::nullopt;
    const auto first = readNumber();
    const auto count = readNumber();
    if (!first || !count) return std::nullopt;
    skipSpace();
    // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, the type,
    // and two end-of-line bytes. For subsection "0 12", object 5 starts at pos + 100 and its type
    // is byte 17.
    if (number >= *first && number < *first + *count) {
      const QByteArray entry = pdf.mid(pos + (number - *first) * 20, 20);
      // A free entry ('f') or a table cut short answers nullopt.
      if (entry.size() < 18 || entry[17] != 'n') return std::nullopt;
      return entry.left(10).toLongLong();
    }
    pos += *count * 20;
  }
}

// The dictionary "<< ... >>" of the object at `offset`, which must be "number generation obj".
std::optional<QByteArray> objectDictionary(const QByteArray& pdf, qint64 offset, qint64 number,
                                           qint64 generation) {
  const QByteArray header =
      QByteArray::number(number) + ' ' + QByteArray::number(generation) + QByteArrayLiteral(" obj");
  // The offset must land exactly on "n g obj", so a wrong xref entry is rejected rather than read.
  if (offset < 0 || !pdf.mid(offset, header.size()).startsWith(header)) return std::nullopt;
  const qsizetype open = pdf.indexOf("<<", offset + header.size());
  const qsizetype end = pdf.indexOf("endobj", offset + header.size());
  if (open < 0 || end < 0 || open > end) return std::nullopt;
  // The last ">>" before endobj closes the outermost dictionary, so nested dictionaries stay
  // whole.
  const qsizetype close = pdf.lastIndexOf(">>", end);
  if (close < open) return std::nullopt;
  return pdf.mid(open, close + 2 - open);
}

// xref offsets are written as exactly 10 zero-padded digits; for example, 1234 becomes 0000001234.
QByteArray offset10(qint64 offset) {
  return QByteArray::number(offset).rightJustified(10, '0');
}

}  // namespace

namespace PdfInfoUpdate {

QByteArray textString(const QString& text) {
  bool plain = true;
  for (const QChar c : text) {
    // Control characters, non-ASCII characters, parentheses and backslash would not fit an
    // unescaped literal, so any one of them switches the whole string to the hex form.
    if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'(' || c == u')' || c == u'\\') {
      plain = false;
      break;
    }
  }
  if (plain) return '(' + text.toLatin1() + ')';
  // Each UTF-16 code unit is written high byte first after the byte-order mark; for example, "é"
  // (U+00E9) gives <FEFF00E9>.
  QByteArray utf16 = "\xFE\xFF";
  for (const QChar c : text) {
    utf16 += char(c.unicode() >> 8);
    utf16 += char(c.unicode() & 0xff);
  }
  return '<' + utf16.toHex().toUpper() + '>';
}

std::optional<QByteArray> withAuthor(const QByteArray& pdf, const QString& author) {
  const std::optional<Trailer> trailer = readTrailer(pdf);
  if (!trailer) return std::nullopt;

  // The new revision keeps the number of the old dictionary, so nothing else points at a stale
  // one; a file without one gets a new object.
  QByteArray dictionary = "<<\n>>";
  // Without /Info, the new object takes number size and /Size grows by one: /Size 9 gives object 9
  // and /Size 10.
  qint64 number = trailer->size;
  qint64 generation = 0;
  qint64 size = trailer->size + 1;
  if (trailer->infoNumber) {
    number = *trailer->infoNumber;
    generation = trailer->infoGeneration;
    size = trailer->size;
    const auto offset = objectOffset(pdf, trailer->xrefOffset, number);
    if (!offset) return std::nullopt;
    const auto old = objectDictionary(pdf, *offset, number, generation);
    if (!old) return std::nullopt;
    // An existing author returns pdf as it is, so repeated calls add no revision.
    if (old->contains("/Author")) return pdf;
    dictionary = *old;
  }
  // Dropping the closing ">>" lets /Author go in before it; the empty default "<<\n>>" becomes
  // "<<\n".
  dictionary.chop(2);
  if (!dictionary.endsWith('\n')) dictionary += '\n';
  dictionary += "/Author " + textString(author) + "\n>>";

  QByteArray out = pdf;
  // The newline keeps the new object off the old %%EOF line, and objectAt is taken after it so the
  // xref entry points exactly at "n g obj".
  if (!out.endsWith('\n')) out += '\n';
  const qint64 objectAt = out.size();
  const QByteArray numberText = QByteArray::number(number);
  const QByteArray generationText = QByteArray::number(generation);
  out += numberText + ' ' + generationText + " obj\n" + dictionary + "\nendobj\n";
  const qint64 xrefAt = out.size();
  out += "xref\n" + numberText + " 1\n" + offset10(objectAt) + ' ' +
         generationText.rightJustified(5, '0') + " n \n";
  // /Prev chains back to the old xref so readers still find every other object; /Root is copied
  // unchanged.
  out += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + trailer->root +
         "\n/Info " + numberText + ' ' + generationText + " R\n/Prev " +
         QByteArray::number(trailer->xrefOffset) + '\n';
  if (!trailer->id.isEmpty()) out += trailer->id + '\n';
  out += ">>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

}  // namespace PdfInfoUpdate
