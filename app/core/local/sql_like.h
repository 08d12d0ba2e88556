#pragma once

#include <QString>

// Patterns for SQLite's LIKE built from what the representative typed. The text is matched
// literally: "%" and "_" are plain characters, and so is the escape character itself, so that a
// customer "100% Natural" or a product "CAFE_1" is found as written and "%" alone finds only
// what holds a "%". Every pattern goes in as a bound value, and the statement names the escape
// character after it: "nome like ? escape '\'". LIKE still compares ASCII letters without regard
// to case, and every other character exactly.
namespace SqlLike {

// `text` with the wildcards and the escape character escaped.
QString literal(const QString& text);
// Matches a value that holds `text` anywhere.
QString contains(const QString& text);
// Matches a value that begins with `text`.
QString startsWith(const QString& text);

}  // namespace SqlLike
