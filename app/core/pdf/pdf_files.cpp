#include "pdf/pdf_files.h"

#include <QDir>

#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/private_files.h"

namespace PdfFiles {

Gravacao save(const QByteArray& bytes, const QString& folder, const QString& fileName) {
  Gravacao g;
  if (folder.isEmpty()) {
    DiagnosticLog::line(QStringLiteral("Pasta do PDF não encontrada: PDF não gravado"), fileName);
    return g;
  }
  g.caminho = QDir(folder).filePath(fileName);
  // Private from the first byte, every write checked, renamed over the old file only when
  // complete: a full disk or a read-only folder leaves the old file (or none), never a cut PDF
  // reported as written.
  QString erro;
  g.gravado = PrivateFiles::saveWhole(g.caminho, bytes, &erro);
  if (!g.gravado) DiagnosticLog::line(QStringLiteral("Falha ao gravar o PDF ") + g.caminho, erro);
  return g;
}

Gravacao saveAndLaunchFile(const QByteArray& bytes, const QString& fileName, const Opener& abrir) {
  Gravacao g = save(bytes, Paths::downloads(), fileName);
  if (!g.gravado) return g;
  g.aberto = abrir && abrir(QUrl::fromLocalFile(g.caminho));
  if (!g.aberto) DiagnosticLog::line(QStringLiteral("O PDF gravado não foi aberto"), g.caminho);
  return g;
}

}  // namespace PdfFiles
