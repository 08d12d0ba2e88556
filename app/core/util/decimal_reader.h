#pragma once

#include <QVariant>
#include <optional>

#include "util/decimal.h"

// The one reader of amounts: every price, quantity, cost, minimum, credit and fixed expense read
// from the database, the server or a field goes through here.
//
// Numbers of the local database are stored as text ("." as decimal separator); "," is accepted
// too, as some older rows and the back office carry it, and so are thousands separators where the
// text leaves no doubt: "1.500,00" and "1,500.00" are 1500.00, "12.5" and "12,5" are 12.5, and a
// separator that repeats ("1.500.000") groups thousands. These readers tell an absent value from
// one that is there but cannot be read, which callers must not mistake for zero.
namespace DecimalReader {

// No value at all: invalid, null, or a text that is empty or only blanks.
bool isBlank(const QVariant& value);

// The exact amount held by `value` (a text as above, or a number); absent when it is blank or
// cannot be read as one amount (words, two decimal separators, misplaced groups, NaN...).
std::optional<Decimal> decimal(const QVariant& value);

// The same as a double, for what only needs an approximate figure (a ratio, a count shown).
std::optional<double> read(const QVariant& value);

// A field that may be missing: blank gives {present = false, value = 0}, a number gives
// {true, number}, and a value that is there but cannot be read gives absent.
struct Field {
  bool present = false;
  double value = 0;
  Decimal exact;
};
std::optional<Field> readField(const QVariant& value);

}  // namespace DecimalReader
