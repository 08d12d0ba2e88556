#pragma once

#include <QString>

#include "util/decimal.h"

// Formatting helpers shared by screens and controllers. Every function answers for every input
// and never throws.

// Brazilian money: "R$", a non-breaking space, the amount with "." between thousands and ","
// before exactly 2 decimals, rounded half away from zero; a negative amount reads "-R$ 1.234,50".
// A value that is not a number (NaN, infinity) reads "R$ --" instead of a made-up amount.
QString real(double value);
// The same from an exact amount (a sum or product of decimal texts), without passing through a
// binary double.
QString real(const Decimal& value);

// "123.456.789-01" for 11 digits, "12.345.678/0001-95" for 14 or more (extra digits dropped);
// any other count of digits answers the input unchanged.
QString formatCPFOrCNPJ(const QString& text);

// The 7-character price that starts 14 characters before the end of a product description;
// empty when the description is shorter than 14 characters.
QString tratarValorApi(const QString& descricao);

// "<n> Dias" or "<n> Qtde" from the kind character 7 before the end ("D" or "E") and the 6 digits
// after it; the description unchanged when the kind is another character, the 6 characters are
// not all digits, or the description is shorter than 7 characters.
QString tratarEstoqueApi(const QString& descricao);

// Accents dropped from Latin letters, letters without a decomposition written as their plain
// letters (Æ as AE, ø as o, Ł as L, ß as ss, Þ as TH...), then only ASCII letters, digits, "/"
// and spaces kept.
QString sanitizeText(const QString& text);

// Only the decimal digits 0-9 of the text.
QString removeText(const QString& text);

// Each blank-separated word with its first letter in upper case and the rest in lower case
// ("MERCADO D'ÁVILA  ltda" gives "Mercado D'ávila  Ltda"); runs of blanks are kept.
QString toTitleCase(const QString& text);
