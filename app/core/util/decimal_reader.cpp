#include "util/decimal_reader.h"

#include <QLocale>
#include <cmath>

namespace DecimalReader {

bool isBlank(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  if (value.typeId() == QMetaType::QString) return value.toString().trimmed().isEmpty();
  return false;
}

std::optional<double> read(const QVariant& value) {
  if (isBlank(value)) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const double d = value.toDouble();
      return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case QMetaType::QString:
      break;
    default:
      return std::nullopt;
  }
  QString text = value.toString().trimmed();
  text.replace(u',', u'.');
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double d = c.toDouble(text, &ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<Field> readField(const QVariant& value) {
  if (isBlank(value)) return Field{};
  const std::optional<double> number = read(value);
  if (!number) return std::nullopt;
  return Field{true, *number};
}

}  // namespace DecimalReader
