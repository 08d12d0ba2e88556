/*
 * Checks the About items: the version comes first. With nobody logged in the list names the
 * databases folder; with a representative logged in it names that representative's database, a
 * file named after the e-mail. The diagnostic log in use and the data folder are listed too, all
 * with native separators.
 */
#include "features/home/sobre.h"

#include <gtest/gtest.h>

#include <QDir>

#include "model/auth_model.h"
#include "support/temp_store.h"
#include "util/diagnostic_log.h"
#include "util/paths.h"
#include "local/sessao.h"
#include "vendrix_version.h"

namespace {

// Returns the value under a label, or "<ausente>" so a missing item compares as absent.
QString valor(const QList<Sobre::Item>& itens, const QString& rotulo) {
  for (const Sobre::Item& item : itens) {
    if (item.rotulo == rotulo) return item.valor;
  }
  return QStringLiteral("<ausente>");
}

TEST(Sobre, TellsTheVersionAndWhereTheLogAndTheDatabasesAre) {
  TempStore store;
  const QString documents = QDir::toNativeSeparators(Paths::documents());

  // Nobody logged in: the folder of the databases.
  QList<Sobre::Item> itens = Sobre::itens();
  ASSERT_FALSE(itens.isEmpty());
  EXPECT_EQ(itens.first(), (Sobre::Item{"Versão", VENDRIX_VERSION_TEXT}));
  EXPECT_EQ(valor(itens, "Pasta dos bancos de dados"), documents);
  EXPECT_EQ(valor(itens, "Banco de dados"), "<ausente>");
  EXPECT_EQ(valor(itens, "Registro de diagnóstico"),
            QDir::toNativeSeparators(DiagnosticLog::defaultFilePath()));
  EXPECT_EQ(valor(itens, "Pasta de dados"), QDir::toNativeSeparators(Paths::appData()));

  // A representative logged in: that representative's database, and the log in use.
  AuthModel auth;
  auth.codigo = "7";
  auth.email = "rep@example.com";
  Util::salvarSessao(auth);
  DiagnosticLog::setFile(store.path("outro.log"));
  itens = Sobre::itens();
  // Restores the default log once the items are read, so the next check sees the redirected path
  // only through the saved list.
  DiagnosticLog::setFile(QString());
  EXPECT_EQ(valor(itens, "Banco de dados"),
            QDir::toNativeSeparators(QDir(Paths::documents()).filePath("rep@example.com.db")));
  EXPECT_EQ(valor(itens, "Pasta dos bancos de dados"), "<ausente>");
  EXPECT_EQ(valor(itens, "Registro de diagnóstico"),
            QDir::toNativeSeparators(store.path("outro.log")));
}

}  // namespace
