#include "pdf/pdf_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/private_files.h"

namespace {

constexpr QFileDevice::Permissions kPrivado = PrivateFiles::kFile;

void logar(const QString& texto, const QFileDevice& file) {
  DiagnosticLog::line(texto, file.errorString());
}

}  // namespace

namespace PdfFiles {

bool saveAndLaunchFile(const QByteArray& bytes, const QString& fileName, const Opener& abrir) {
  const QString pasta = Paths::downloads();
  if (pasta.isEmpty()) {
    DiagnosticLog::line(QStringLiteral("Pasta de Downloads não encontrada: PDF não gravado"));
    return false;
  }
  const QString caminho = QDir(pasta).filePath(fileName);
  // Private from the first byte, every write checked: a full disk leaves the old file (or none),
  // never a cut PDF reported as written.
  QString erro;
  if (!PrivateFiles::saveWhole(caminho, bytes, &erro)) {
    DiagnosticLog::line(QStringLiteral("Falha ao gravar o PDF em Downloads"), erro);
    return false;
  }
  if (!abrir || !abrir(QUrl::fromLocalFile(caminho)))
    DiagnosticLog::line(QStringLiteral("O PDF gravado em Downloads não foi aberto"));
  return true;
}

bool saveOnce(const QByteArray& bytes, const QString& folder, const QString& fileName) {
  const QString caminho = QDir(folder).filePath(fileName);
  if (QFileInfo::exists(caminho)) return true;
  QTemporaryFile temp(caminho + QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    logar(QStringLiteral("Falha ao criar o PDF do download"), temp);
    return false;
  }
  if (!temp.setPermissions(kPrivado))
    logar(QStringLiteral("PDF do download sem permissões privadas"), temp);
  if (temp.write(bytes) != bytes.size() || !temp.flush()) {
    logar(QStringLiteral("Falha ao gravar o PDF do download"), temp);
    return false;
  }
  temp.close();
  // Renaming never replaces an existing file: when another write got there first, that file
  // stays and this copy goes with the temporary file.
  if (QFile::rename(temp.fileName(), caminho)) {
    temp.setAutoRemove(false);
    return true;
  }
  if (QFileInfo::exists(caminho)) return true;
  DiagnosticLog::line(QStringLiteral("Falha ao gravar o PDF do download"), caminho);
  return false;
}

}  // namespace PdfFiles
