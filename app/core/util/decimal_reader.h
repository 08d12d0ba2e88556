#pragma once

#include <QVariant>
#include <optional>

// Numbers of the local database are stored as text ("." as decimal separator; "," is accepted
// too, as some older rows carry it). These readers tell an absent value from one that is there
// but cannot be read, which callers must not mistake for zero.
namespace DecimalReader {

// No value at all: invalid, null, or a text that is empty or only blanks.
bool isBlank(const QVariant& value);

// The finite number held by `value`; absent when it is blank or not a plain decimal number
// (thousands separators, words, NaN and infinities included).
std::optional<double> read(const QVariant& value);

// A field that may be missing: blank gives {present = false, value = 0}, a number gives
// {true, number}, and a value that is there but cannot be read gives absent.
struct Field {
  bool present = false;
  double value = 0;
};
std::optional<Field> readField(const QVariant& value);

}  // namespace DecimalReader
