#pragma once

#include <QString>
#include <QtGlobal>

// The diagnostic log: short plain lines, no levels. Every line goes to standard output (seen when
// the program runs from a console) and, once the application has named one, to a log file in
// its data folder that a support person can ask for: private to the user, moved aside to
// "<file>.1" when it reaches a few megabytes, each line there with its date and time.
// Callers never pass secrets; as a last defence, values that look like passwords (senha=...,
// "password":"...", user:password@ in an address) are masked on the way out.
namespace DiagnosticLog {

inline constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;

void line(const QString& text);
// "<text>: <detail>" (just <text> when detail is empty).
void line(const QString& text, const QString& detail);

// Also writes the lines to `path` (created readable by the user alone). A line that would take
// the file past `maxBytes` first moves the file to "<path>.1", replacing an older one. An empty
// path writes to standard output only.
void setFile(const QString& path, qint64 maxBytes = kMaxFileBytes);
QString filePath();
// "vendrix.log" in the application's data folder (Paths::appData()).
QString defaultFilePath();

// The text as the log writes it, password-like values masked.
QString masked(const QString& text);

}  // namespace DiagnosticLog
