/*
 * Builds LIKE patterns by backslash-escaping the text, then adding a trailing or surrounding
 * percent sign.
 */
#include "local/sql_like.h"

namespace SqlLike {

QString literal(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 8);
  for (const QChar c : text) {
    // Example: "100%_x" becomes "100\%\_x".
    if (c == u'\\' || c == u'%' || c == u'_') escaped.append(u'\\');
    escaped.append(c);
  }
  return escaped;
}

QString contains(const QString& text) {
  return u'%' + literal(text) + u'%';
}

QString startsWith(const QString& text) {
  return literal(text) + u'%';
}

}  // namespace SqlLike
