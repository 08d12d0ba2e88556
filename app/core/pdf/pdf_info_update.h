#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The PDF writer we use sets the document's title and creator but has no author. A PDF may be
// changed by appending an incremental update (a new revision of some objects, a new
// cross-reference section and trailer pointing back to the previous one); readers then see the
// new revision. This adds the author that way, leaving every byte of the original in place.
namespace PdfInfoUpdate {

// `pdf` followed by an update whose information dictionary is the original one plus /Author.
// Answers `pdf` unchanged when it already names an author, and absent when its end is not the
// classic cross-reference table and trailer this reads (the caller then keeps the original).
std::optional<QByteArray> withAuthor(const QByteArray& pdf, const QString& author);

// `text` as a PDF text string: a literal "(...)" for plain ASCII, otherwise UTF-16BE with a
// byte-order mark, in hex.
QByteArray textString(const QString& text);

}  // namespace PdfInfoUpdate
