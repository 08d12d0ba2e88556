#include "util/diagnostic_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isPrivate(const QString& path) {
  const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  return (QFile::permissions(path) & others) == 0;
}

// The file goes back to standard output only after each test.
class DiagnosticLogFile : public testing::Test {
 protected:
  void TearDown() override { DiagnosticLog::setFile(QString()); }
  QString path(const QString& name = "vendrix.log") const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST(DiagnosticLogMask, HidesPasswordLikeValuesAndNothingElse) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"GET login?u=demo&s=vendrix123 falhou", "GET login?u=demo&s=*** falhou"},
      {"senha=abc def", "senha=*** def"},
      {"senhaftp=x&modo=1", "senhaftp=***&modo=1"},
      {"Password=Abc;Timeout=3", "Password=***;Timeout=3"},
      {R"({"usuario":"demo","senha":"a\"b","nome":"x"})",
       R"({"usuario":"demo","senha":"***","nome":"x"})"},
      {"envio para ftp://vendrix:s3gr3do@10.0.0.9/backups",
       "envio para ftp://vendrix:***@10.0.0.9/backups"},
      // Left alone: ordinary lines, addresses with a port, empty values, words ending in s.
      {"servidor http://127.0.0.1:8787/apidados/", "servidor http://127.0.0.1:8787/apidados/"},
      {"Importação de dados concluída", "Importação de dados concluída"},
      {"pedidos=3 itens=12", "pedidos=3 itens=12"},
      {"FTP (senha vazia) senha=", "FTP (senha vazia) senha="},
      {"email=demo@example.com", "email=demo@example.com"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiagnosticLog::masked(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

TEST_F(DiagnosticLogFile, WritesStampedMaskedLinesToAPrivateFile) {
  DiagnosticLog::setFile(path());
  EXPECT_EQ(DiagnosticLog::filePath(), path());
  DiagnosticLog::line("Erro ao enviar pedido", "login?u=demo&s=segredo");
  DiagnosticLog::line("Importação de dados concluída");

  ASSERT_TRUE(QFileInfo::exists(path()));
  EXPECT_TRUE(isPrivate(path()));
  const QList<QByteArray> lines = readFile(path()).split('\n');
  ASSERT_EQ(lines.size(), 3);  // two lines and the final newline
  const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
  EXPECT_TRUE(stamp.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(" Erro ao enviar pedido: login?u=demo&s=***"));
  EXPECT_TRUE(lines[1].endsWith(QString("Importação de dados concluída").toUtf8()));
  EXPECT_FALSE(readFile(path()).contains("segredo"));

  // Without a file the lines go to standard output only.
  DiagnosticLog::setFile(QString());
  DiagnosticLog::line("só na saída");
  EXPECT_FALSE(readFile(path()).contains("só na saída"));
}

TEST_F(DiagnosticLogFile, MovesAFullFileAsideAndKeepsOnlyOneOlder) {
  DiagnosticLog::setFile(path(), 300);
  const QString line(40, u'x');
  auto logged = [&](int i) { return QString(line + QString::number(i) + u'\n').toUtf8(); };
  int n = 0;
  while (!QFileInfo::exists(path("vendrix.log.1")) && n < 100)
    DiagnosticLog::line(line + QString::number(n++));
  ASSERT_TRUE(QFileInfo::exists(path("vendrix.log.1")));
  ASSERT_GT(n, 2);
  // Moved aside whole, before the line that would have taken it past the limit.
  const QByteArray older = readFile(path("vendrix.log.1"));
  EXPECT_TRUE(older.contains(logged(0)) && older.contains(logged(n - 2)));
  EXPECT_LE(older.size(), 300);
  EXPECT_EQ(readFile(path()).count('\n'), 1);
  EXPECT_TRUE(readFile(path()).contains(logged(n - 1)));
  EXPECT_TRUE(isPrivate(path()));

  for (int i = n; i < 4 * n; ++i) DiagnosticLog::line(line + QString::number(i));
  EXPECT_LE(QFileInfo(path()).size(), 300);
  EXPECT_LE(QFileInfo(path("vendrix.log.1")).size(), 300);
  EXPECT_TRUE(readFile(path()).contains(logged(4 * n - 1)));
  // The first lines went with the older file; no third file appears.
  EXPECT_FALSE(readFile(path("vendrix.log.1")).contains(logged(0)));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(DiagnosticLogFile, ALooseFileIsMadePrivateAndAnUnwritableOneIsSkipped) {
  QFile loose(path());
  ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
  loose.write("linha antiga\n");
  loose.close();
  ASSERT_TRUE(QFile::setPermissions(
      path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  DiagnosticLog::setFile(path());
  EXPECT_TRUE(isPrivate(path()));
  DiagnosticLog::line("nova");
  EXPECT_TRUE(readFile(path()).startsWith("linha antiga\n"));

  // A folder that cannot hold the file: the line still reaches standard output, nothing throws.
  DiagnosticLog::setFile(dir_.filePath("missing/folder/vendrix.log"));
  DiagnosticLog::line("sem arquivo");
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

}  // namespace
