#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// Saving the order document and handing it to the system's viewer. Every write goes through a
// temporary file in the target folder that becomes the document only once complete
// (PrivateFiles::saveWhole), so a full disk, a read-only folder or a crash never leaves half a PDF
// under the document's name, and an older copy stays as it was; the file is private to the user
// (0600). Failures are written to the diagnostic log; the caller tells the representative.
namespace PdfFiles {

// Hands a file to the system's default program; answers whether that was done.
using Opener = std::function<bool(const QUrl& url)>;

struct Gravacao {
  QString caminho;       // the document's full path (empty without a folder)
  bool gravado = false;  // the whole document is there
  bool aberto = false;   // the viewer took it
};

// Writes `bytes` as the Downloads folder + "/" + `fileName`, replacing a file of that name, and
// opens it with `abrir`.
Gravacao saveAndLaunchFile(const QByteArray& bytes, const QString& fileName, const Opener& abrir);

// Writes `bytes` as `folder` + "/" + `fileName`, replacing a file of that name (a download made
// again holds the order as it is now, not as it was the first time).
Gravacao save(const QByteArray& bytes, const QString& folder, const QString& fileName);

}  // namespace PdfFiles
