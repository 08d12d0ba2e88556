#include "util/install_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/stdout_capture.h"

namespace {

TEST(InstallSettingsTest, FileThenEnvironmentThenArguments) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("vendrix.ini");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[server]\nurl=http://10.0.0.5/apidados\ncep_url=http://cep.local/\n"
      "[ftp]\nhost=ftp.local\nport=2121\nuser=copia\npassword=s3gredo\nfolder=bk\n");
  f.close();

  InstallSettings fromFile = InstallSettings::load(ini, QProcessEnvironment());
  EXPECT_EQ(fromFile.serverUrl(), "http://10.0.0.5/apidados/");  // the slash is added
  EXPECT_EQ(fromFile.cepUrl(), "http://cep.local/");
  EXPECT_EQ(fromFile.ftpHost(), "ftp.local");
  EXPECT_EQ(fromFile.ftpPort(), 2121);
  EXPECT_EQ(fromFile.ftpUser(), "copia");
  EXPECT_EQ(fromFile.ftpPassword(), "s3gredo");
  EXPECT_EQ(fromFile.ftpFolder(), "bk");

  QProcessEnvironment env;
  env.insert("VENDRIX_SERVER_URL", "http://127.0.0.1:9999/apidados/");
  env.insert("VENDRIX_FTP_PASSWORD", "outra");
  InstallSettings s = InstallSettings::load(ini, env);
  EXPECT_EQ(s.serverUrl(), "http://127.0.0.1:9999/apidados/");
  EXPECT_EQ(s.ftpPassword(), "outra");
  EXPECT_EQ(s.ftpHost(), "ftp.local");

  s.applyArguments({"vendrix", "--server-url=http://127.0.0.1:1234/apidados/", "--ftp-port", "21",
                    "--server-cep-url=http://127.0.0.1:1234/viacep", "--unrelated=1"});
  EXPECT_EQ(s.serverUrl(), "http://127.0.0.1:1234/apidados/");
  EXPECT_EQ(s.cepUrl(), "http://127.0.0.1:1234/viacep/");
  EXPECT_EQ(s.ftpPort(), 21);
  EXPECT_EQ(s.ftpPassword(), "outra");
}

TEST(InstallSettingsTest, MissingFileGivesLoopbackDefaultsAndTheLogLineHidesThePassword) {
  InstallSettings s = InstallSettings::load("/nonexistent/vendrix.ini", QProcessEnvironment());
  EXPECT_TRUE(s.serverUrl().startsWith("http://127.0.0.1:"));
  EXPECT_TRUE(s.serverUrl().endsWith("apidados/"));
  // No FTP account is built in: the backup answers no until the installation names one.
  EXPECT_EQ(s.ftpHost(), "");
  EXPECT_EQ(s.ftpUser(), "");
  EXPECT_EQ(s.ftpPassword(), "");
  EXPECT_EQ(s.ftpFolder(), "");
  EXPECT_EQ(s.ftpPort(), 21);

  s.applyArguments({"--ftp-port=notanumber"});
  EXPECT_EQ(s.ftpPort(), 21);
  QProcessEnvironment env;
  env.insert("VENDRIX_FTP_PASSWORD", "Segredo#1");
  EXPECT_FALSE(InstallSettings::load({}, env).describe().contains("Segredo#1"));
}

TEST(InstallSettingsTest, SecretsOnTheCommandLineAreIgnoredAndNeverLogged) {
  // Arguments are visible to every user of the machine in the process list: a secret there is
  // refused, with a line that names the option but not its value.
  QProcessEnvironment env;
  env.insert("VENDRIX_FTP_PASSWORD", "doAmbiente");
  InstallSettings s = InstallSettings::load({}, env);
  const QString before = s.serverUrl();
  QString text;
  {
    StdoutCapture log;
    s.applyArguments({"--ftp-password=Segredo#1", "--ftp-password", "Segredo#2", "--ftp-user=copia",
                      "--server-url=http://rep:Segredo#3@10.0.0.9/apidados/", "--ftp-folder",
                      "bk"});
    text = log.text();
  }
  EXPECT_EQ(s.ftpPassword(), "doAmbiente");
  EXPECT_EQ(s.serverUrl(), before);
  // What is not secret still applies, also right after a refused pair.
  EXPECT_EQ(s.ftpUser(), "copia");
  EXPECT_EQ(s.ftpFolder(), "bk");
  EXPECT_TRUE(text.contains("--ftp-password")) << text.toStdString();
  EXPECT_TRUE(text.contains("--server-url")) << text.toStdString();
  EXPECT_FALSE(text.contains("Segredo")) << text.toStdString();
  EXPECT_FALSE(text.contains("rep:")) << text.toStdString();
}

TEST(InstallSettingsTest, TheShippedFileReadsAsTheDefaults) {
  const InstallSettings shipped =
      InstallSettings::load(VENDRIX_SOURCE_DIR "/config/vendrix.ini", QProcessEnvironment());
  const InstallSettings builtIn;
  EXPECT_EQ(shipped.serverUrl(), builtIn.serverUrl());
  EXPECT_EQ(shipped.cepUrl(), builtIn.cepUrl());
  EXPECT_EQ(shipped.ftpHost(), builtIn.ftpHost());
}

// The file is read as it is written: QSettings would turn "a,b" into a list, stop at ";", and
// read backslashes and quotes as escapes, and a backup account with such a password would fail
// with nothing on screen saying why.
TEST(InstallSettingsTest, ValuesAreReadAsWritten) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("vendrix.ini");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "\xEF\xBB\xBF; comentário\r\n"
      "[FTP]\r\n"
      "Host = ftp.empresa.com.br \r\n"
      "user=us;er\r\n"
      "password=\tp,a;s\\s\"w=o rd \r\n"
      "# outro comentário\n"
      "folder=C:\\backups\\vendrix\n"
      "port=2121\n"
      "[server]\n"
      "url=http://10.0.0.5/api,dados/\n");
  f.close();
  const InstallSettings s = InstallSettings::load(ini, QProcessEnvironment());
  EXPECT_EQ(s.ftpHost(), "ftp.empresa.com.br");
  EXPECT_EQ(s.ftpUser(), "us;er");
  EXPECT_EQ(s.ftpPassword(), "p,a;s\\s\"w=o rd");
  EXPECT_EQ(s.ftpFolder(), "C:\\backups\\vendrix");
  EXPECT_EQ(s.ftpPort(), 2121);
  EXPECT_EQ(s.serverUrl(), "http://10.0.0.5/api,dados/");
}

}  // namespace
