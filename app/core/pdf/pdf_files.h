#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// Saving the order document and handing it to the system's viewer. Both writes go through a
// temporary file in the target folder that becomes the document only once complete, so a full
// disk or a crash never leaves half a PDF under the document's name; the file is private to the
// user (0600). Failures are written to the diagnostic log.
namespace PdfFiles {

// Hands a file to the system's default program; answers whether that was done.
using Opener = std::function<bool(const QUrl& url)>;

// Writes `bytes` as the Downloads folder + "/" + `fileName`, replacing a file of that name, and
// opens it with `abrir`. Answers whether the file was written (a failed opening is only logged).
bool saveAndLaunchFile(const QByteArray& bytes, const QString& fileName, const Opener& abrir);

// Writes `bytes` as `folder` + "/" + `fileName` unless a file of that name already exists, which
// is left as it is. Answers whether the file exists afterwards.
bool saveOnce(const QByteArray& bytes, const QString& folder, const QString& fileName);

}  // namespace PdfFiles
