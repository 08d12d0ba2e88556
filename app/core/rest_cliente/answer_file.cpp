#include "rest_cliente/answer_file.h"

#include <QDir>
#include <QRandomGenerator>

#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "util/private_files.h"

namespace {
const QString kPrefix = QStringLiteral("resposta-");
}

namespace AnswerFile {

QString folder() {
  return QDir(Paths::appData()).filePath(QStringLiteral("respostas"));
}

std::shared_ptr<QFile> create(QString* error) {
  const QString dir = folder();
  if (!PrivateFiles::makeFolder(dir)) {
    if (error) *error = QStringLiteral("não foi possível criar a pasta %1").arg(dir);
    return nullptr;
  }
  QString reason;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString name = kPrefix + QString::number(QRandomGenerator::system()->generate64(), 36) +
                         QStringLiteral(".json");
    auto file = std::make_unique<QFile>(QDir(dir).filePath(name));
    // A name of its own (never an existing file), private from its first byte; unbuffered, so
    // that every write's failure (a full disk) is seen when it happens.
    if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                   PrivateFiles::kFile)) {
      // Removed with its last owner, whatever thread that is on.
      return std::shared_ptr<QFile>(file.release(), [](QFile* f) {
        f->close();
        f->remove();
        delete f;
      });
    }
    reason = file->errorString();
    if (file->exists()) continue;  // the name is taken: another one
    break;
  }
  if (error) *error = reason;
  return nullptr;
}

int removeLeftovers() {
  const QDir dir(folder());
  if (!dir.exists()) return 0;
  int removed = 0;
  const QStringList names =
      dir.entryList({kPrefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (QFile::remove(dir.filePath(name))) ++removed;
  }
  if (removed > 0)
    DiagnosticLog::line(
        QStringLiteral("Respostas de importação antigas removidas: %1").arg(removed));
  return removed;
}

}  // namespace AnswerFile
