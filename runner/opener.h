#pragma once
// The one place where the host hands a file or an address to the system's default program.
// Plug-ins receive it injected, so that tests (and the end-to-end runs) launch nothing.

#include <QString>
#include <QUrl>
#include <functional>

namespace vendrix::host {

using Opener = std::function<bool(const QUrl& url)>;

// Opens with the desktop's default program (QDesktopServices).
Opener systemOpener();

// Appends each address, fully encoded, as one line to `logFile` instead of opening it.
Opener loggingOpener(const QString& logFile);

// The opener of the running program: the logging opener when VENDRIX_OPENER_LOG names a file,
// the system opener otherwise.
Opener openerFromEnvironment();

}  // namespace vendrix::host
