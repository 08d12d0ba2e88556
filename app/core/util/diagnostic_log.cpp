#include "util/diagnostic_log.h"

#include <cstdio>

namespace DiagnosticLog {

void line(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void line(const QString& text, const QString& detail) {
  line(detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
}

}  // namespace DiagnosticLog
