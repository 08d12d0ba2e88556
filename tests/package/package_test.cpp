// The Debian package as a representative's machine receives it: its control data read, its
// files unpacked into a temporary root (dpkg-deb -x; nothing is installed on this machine) and
// the unpacked program run against the stand-in company server up to the home screen.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <iostream>

#include "local/box.h"
#include "features/login/auth_repository_impl.h"
#include "rest_cliente/api_client.h"
#include "support/demo_server.h"
#include "support/temp_store.h"
#include "util/paths.h"
#include "local/sessao.h"
#include "vendrix_version.h"

namespace {

struct Result {
  bool finished = false;
  int exitCode = -1;
  QString out;
};

Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  Result r;
  r.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
  if (!r.finished) process.kill();
  r.exitCode = process.exitCode();
  r.out = QString::fromUtf8(process.readAll());
  return r;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QCoro::Task<AuthModel> entrar(std::shared_ptr<ApiClient> client) {
  AuthRepositoryImpl repository(client);
  try {
    co_return co_await repository.login(DemoServer::demoUser(), DemoServer::demoPassword());
  } catch (...) {
    co_return AuthModel{};  // waitFor would never return on a thrown task
  }
}

class DebianPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new QTemporaryDir;
    const Result unpack = run("dpkg-deb", {"-x", VENDRIX_DEB_FILE, root_->path()});
    unpacked_ = unpack.finished && unpack.exitCode == 0;
    if (!unpacked_) std::cerr << unpack.out.toStdString();
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(unpacked_) << "dpkg-deb -x " VENDRIX_DEB_FILE; }

  static QString root(const QString& path) { return root_->filePath(path); }
  static QString program() { return root("usr/bin/vendrix"); }

  static inline QTemporaryDir* root_ = nullptr;
  static inline bool unpacked_ = false;
};

TEST_F(DebianPackage, ControlDataHasTheVersionTheComputedDependenciesAndTheConffile) {
  const Result fields = run("dpkg-deb", {"-f", VENDRIX_DEB_FILE, "Package", "Version", "Maintainer", "Depends"});
  ASSERT_EQ(fields.exitCode, 0) << fields.out.toStdString();
  EXPECT_TRUE(fields.out.contains("Package: vendrix\n")) << fields.out.toStdString();
  EXPECT_TRUE(fields.out.contains("Version: " VENDRIX_VERSION_TEXT "\n"))
      << fields.out.toStdString();
  // The maker is this product's own name.
  EXPECT_TRUE(fields.out.contains("Maintainer: Vendrix <")) << fields.out.toStdString();
  // Found by dpkg-shlibdeps in the binaries, with versions, besides the run-time plug-ins and
  // the font.
  for (const char* library :
       {"libc6 (>=", "libqt6widgets6 (>=", "libqt6network6 (>=", "libsodium23 (>=",
        "libsqlite3-0 (>=", "qt6-qpa-plugins", "fonts-mplus"}) {
    EXPECT_TRUE(fields.out.contains(QLatin1String(library))) << library << "\n"
                                                             << fields.out.toStdString();
  }

  QTemporaryDir control;
  ASSERT_EQ(run("dpkg-deb", {"-e", VENDRIX_DEB_FILE, control.filePath("DEBIAN")}).exitCode, 0);
  // The installation settings are the administrator's once changed: upgrades keep them.
  EXPECT_EQ(readFile(control.filePath("DEBIAN/conffiles")), "/etc/vendrix/vendrix.ini\n");
}

TEST_F(DebianPackage, LaysTheProgramOutAsItRunsWithItsCommandAndDesktopEntry) {
  // The command on PATH is a link; the host finds data/ beside the real file.
  const QFileInfo command(program());
  ASSERT_TRUE(command.isSymLink());
  EXPECT_EQ(command.canonicalFilePath(),
            QFileInfo(root("usr/lib/vendrix/vendrix")).canonicalFilePath());
  EXPECT_TRUE(command.isExecutable());
  EXPECT_TRUE(QFileInfo(root("usr/lib/vendrix/data/app.so")).isFile());
  // The font is Debian's (fonts-mplus, a dependency): linked, not copied.
  const QFileInfo font(root("usr/share/vendrix/assets/fonts/mplus1/Mplus1-Regular.otf"));
  ASSERT_TRUE(font.isSymLink());
  ASSERT_TRUE(font.symLinkTarget().startsWith(root_->path())) << font.symLinkTarget().toStdString();
  const QString fontTarget = font.symLinkTarget().mid(root_->path().size());
  EXPECT_EQ(fontTarget, "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf");
  EXPECT_TRUE(QFileInfo(fontTarget).isFile()) << "not in fonts-mplus: " << fontTarget.toStdString();
  EXPECT_TRUE(QFileInfo(root("usr/lib/vendrix/data/assets/images/vendrix.png")).isFile());

  // vendrix.ini beside the program is the configuration file in /etc, shipped as in the sources.
  EXPECT_EQ(QFileInfo(root("usr/lib/vendrix/vendrix.ini")).symLinkTarget(),
            "/etc/vendrix/vendrix.ini");
  EXPECT_EQ(readFile(root("etc/vendrix/vendrix.ini")),
            readFile(VENDRIX_SOURCE_DIR "/config/vendrix.ini"));

  QSettings desktop(root("usr/share/applications/vendrix.desktop"), QSettings::IniFormat);
  desktop.beginGroup("Desktop Entry");
  EXPECT_EQ(desktop.value("Type").toString(), "Application");
  EXPECT_EQ(desktop.value("Exec").toString(), "vendrix");
  EXPECT_EQ(desktop.value("Icon").toString(), "vendrix");
  for (const char* size : {"16x16", "48x48", "256x256"}) {
    EXPECT_TRUE(QFileInfo(root(QStringLiteral("usr/share/icons/hicolor/%1/apps/vendrix.png")
                                   .arg(QLatin1String(size))))
                    .isFile())
        << size;
  }
}

TEST_F(DebianPackage, PrintsItsVersionWithoutADisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  const Result version = run(program(), {"--version"}, env);
  EXPECT_TRUE(version.finished);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vendrix " VENDRIX_VERSION_TEXT "\n");
}

TEST_F(DebianPackage, StoredSessionReachesHomeAndTheLogIsKeptPrivateInTheDataFolder) {
  DemoServer server;
  ASSERT_TRUE(server.started()) << server.startError().toStdString();
  TempStore store;
  const AuthModel auth = QCoro::waitFor(entrar(std::make_shared<ApiClient>(server.baseUrl())));
  ASSERT_TRUE(auth.codigo.has_value());
  Util::salvarSessao(auth);
  ASSERT_TRUE(BOX.flush());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", store.path("home"));
  env.insert("VENDRIX_DATA_DIR", Paths::appData());
  env.insert("VENDRIX_DOCUMENTS", Paths::documents());
  env.insert("VENDRIX_OPENER_LOG", store.path("opened.log"));
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::MergedChannels);
  // The delay only bounds the run should the home screen never come.
  app.start(program(), {"--server-url=" + server.baseUrl(), "--server-cep-url=" + server.cepUrl(),
                        "--screenshot-delay=60000", "--quit-after-screenshot"});
  ASSERT_TRUE(app.waitForStarted(10000));
  // The home screen's first import of the day is the proof that the stored session led there.
  const QString home = QStringLiteral("Importação de dados concluída");
  QString out;
  const QDeadlineTimer deadline(90000);
  while (!out.contains(home) && app.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    app.waitForReadyRead(1000);
    out += QString::fromUtf8(app.readAll());
  }
  app.kill();
  app.waitForFinished(10000);
  out += QString::fromUtf8(app.readAll());
  ASSERT_TRUE(out.contains(home)) << out.toStdString();
  EXPECT_FALSE(out.contains("application not found")) << out.toStdString();

  // The same lines in the data folder, for support, readable by the user alone.
  const QString log = QDir(Paths::appData()).filePath("vendrix.log");
  const QByteArray logged = readFile(log);
  EXPECT_TRUE(logged.contains("Vendrix " VENDRIX_VERSION_TEXT)) << logged.toStdString();
  EXPECT_TRUE(logged.contains(home.toUtf8())) << logged.toStdString();
  EXPECT_EQ(QFile::permissions(log) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
