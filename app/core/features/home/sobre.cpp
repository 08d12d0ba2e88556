#include "features/home/sobre.h"

#include <QDir>
#include <QFileInfo>

#include "backup/arquivo_anterior.h"
#include "local/arquivo_base.h"
#include "local/sessao.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"
#include "util/paths.h"
#include "vendrix_version.h"

namespace {

QString nativo(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// The file the program really reads: an installed copy links vendrix.ini beside the program to
// the system's configuration folder.
QString arquivoReal(const QString& path) {
  const QString real = QFileInfo(path).canonicalFilePath();
  return real.isEmpty() ? path : real;
}

}  // namespace

namespace Sobre {

QString versao() {
  return QStringLiteral(VENDRIX_VERSION_TEXT);
}

QList<Item> itens() {
  QList<Item> out;
  out.append({QStringLiteral("Versão"), versao()});
  const QString log = DiagnosticLog::filePath();
  out.append({QStringLiteral("Registro de diagnóstico"),
              nativo(log.isEmpty() ? DiagnosticLog::defaultFilePath() : log)});
  QString email;
  try {
    email = Util::AUTH().email.value_or(QString());
  } catch (const std::exception&) {
    // An unreadable session shows the folder, as when nobody is logged in.
  }
  QString banco;
  try {
    if (!email.isEmpty()) banco = ArquivoBase::doEmail(email);
  } catch (const std::exception&) {
    // An e-mail that cannot name a file has no database: the folder is shown.
  }
  if (banco.isEmpty()) {
    out.append({QStringLiteral("Pasta dos bancos de dados"), nativo(Paths::documents())});
  } else {
    out.append({QStringLiteral("Banco de dados"), nativo(banco)});
    // The file the last restore replaced, kept in case the backup was the wrong one.
    const QStringList anteriores = ArquivoAnterior::existentes(banco);
    if (!anteriores.isEmpty())
      out.append({QStringLiteral("Banco anterior à restauração"), nativo(anteriores.first())});
  }
  out.append({QStringLiteral("Pasta de dados"), nativo(Paths::appData())});
  out.append({QStringLiteral("Configuração da instalação"),
              nativo(arquivoReal(InstallSettings::defaultIniPath()))});
  return out;
}

}  // namespace Sobre
