#include "pdf/pdf_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "util/diagnostic_log.h"
#include "util/paths.h"

namespace {

constexpr QFileDevice::Permissions kPrivado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
  QSaveFile file(caminho);
  if (!file.open(QIODevice::WriteOnly)) {
    logar(QStringLiteral("Falha ao criar o PDF em Downloads"), file);
    return false;
  }
  // The copy being written already carries the final permissions, also when it replaces a file
  // that others could read.
  if (!file.setPermissions(kPrivado))
    logar(QStringLiteral("PDF em Downloads sem permissões privadas"), file);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    logar(QStringLiteral("Falha ao gravar o PDF em Downloads"), file);
    file.cancelWriting();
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
