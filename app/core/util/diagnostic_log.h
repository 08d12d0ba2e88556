#pragma once

#include <QString>

// The diagnostic log: short plain lines on standard output, no levels, no file.
namespace DiagnosticLog {
void line(const QString& text);
// "<text>: <detail>" (just <text> when detail is empty).
void line(const QString& text, const QString& detail);
}  // namespace DiagnosticLog
