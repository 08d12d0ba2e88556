// Runs the real host program `vendrix` on the offscreen platform: with the built application,
// and in a copied layout with a probe application or a broken data/app.so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

constexpr int kRunTimeoutMs = 60000;

struct HostRun {
  int exitCode = -1;
  bool crashed = true;
  QString out;
};

// Runs `program` with a home folder of its own, so that the application writes nothing of the
// user's, and an opener log, so that nothing is launched.
HostRun runHost(const QString& program, const QStringList& arguments, const QString& home,
                const QMap<QString, QString>& extraEnvironment = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LC_ALL", "C.UTF-8");
  env.insert("HOME", home);
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    env.remove(name);
  }
  env.insert("VENDRIX_OPENER_LOG", QDir(home).filePath("opened.log"));
  for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it) {
    env.insert(it.key(), it.value());
  }

  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  HostRun run;
  if (!process.waitForStarted(kRunTimeoutMs) || !process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    ADD_FAILURE() << "vendrix did not finish; output:\n" << run.out.toStdString();
    return run;
  }
  run.exitCode = process.exitCode();
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  return run;
}

bool copyFile(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  return QFile::copy(from, to) &&
         QFile::setPermissions(to, QFile::permissions(from) | QFile::ExeOwner | QFile::ReadOwner);
}

// The host program copied into a fresh folder, with whatever data/app.so a test puts beside it.
class HostLayout : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(home()));
    ASSERT_TRUE(copyFile(VENDRIX_BINARY_DIR "/vendrix", program()));
  }
  QString program() const { return dir_.filePath("vendrix"); }
  QString appPath() const { return dir_.filePath("data/app.so"); }
  QString home() const { return dir_.filePath("home"); }

  QTemporaryDir dir_;
};

TEST(HostSmoke, RunsTheApplicationAndEndsCleanlyWhenTheWindowCloses) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString shot = home.filePath("window.png");
  const HostRun run = runHost(
      VENDRIX_BINARY_DIR "/vendrix",
      // Past the first screen's fade-in, so the picture shows it.
      {"--screenshot=" + shot, "--screenshot-delay=1000", "--quit-after-screenshot"}, home.path());
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("vendrix: window shown")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("vendrix: screenshot saved to " + shot)) << run.out.toStdString();

  const QImage image(shot);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1280, 720));
  // The application drew something: the picture is not one flat colour.
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  bool varied = false;
  for (int y = 0; y < pixels.height() && !varied; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width() && !varied; ++x)
      varied = line[x] != line[0] || line[0] != pixels.pixel(0, 0);
  }
  EXPECT_TRUE(varied);
}

TEST_F(HostLayout, HandsProjectArgumentsAndPluginsToTheApplication) {
  ASSERT_TRUE(copyFile(VENDRIX_HOST_PROBE_APP, appPath()));
  const HostRun run = runHost(
      program(),
      {"--quit-after-screenshot", "--screenshot-delay=0", "ação", "--user=joão", "two words", ""},
      home());
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("probe: arguments=ação|--user=joão|two words|\n"))
      << run.out.toStdString();
  EXPECT_TRUE(
      run.out.contains("probe: plugins=vendrix/pdf_viewer,vendrix/permissions,"
                       "vendrix/share,vendrix/url_launcher,vendrix/webview\n"))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("probe: data=" + dir_.filePath("data") + "\n"));
  EXPECT_TRUE(run.out.contains("probe: assets=" + dir_.filePath("data/assets") + "\n"));
  // Not shown before the application has built its first frame.
  EXPECT_TRUE(run.out.contains("probe: visible at entry=no\n"));
  EXPECT_LT(run.out.indexOf("probe: visible"), run.out.indexOf("vendrix: window shown"));
}

TEST_F(HostLayout, TheApplicationsOpenerReachesTheHostsLauncher) {
  ASSERT_TRUE(copyFile(VENDRIX_HOST_PROBE_APP, appPath()));
  // A document in a folder whose name has a space and accents, as a Windows user's folder may.
  const QString pdf = QDir(home()).filePath("Documentos do João/orçamento_1234.pdf");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(pdf).absolutePath()));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n");
  file.close();
  const QString address = "https://example.com/pedido?id=7&nome=S%C3%A3o%20Jo%C3%A3o";

  const HostRun run = runHost(program(), {"--quit-after-screenshot", "--screenshot-delay=0"},
                              home(), {{"VENDRIX_PROBE_OPEN", address + "|" + pdf}});
  EXPECT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("probe: opened " + address + "=yes\n")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("probe: opened " + pdf + "=yes\n")) << run.out.toStdString();

  // The host's opener got both, whole.
  QFile opened(QDir(home()).filePath("opened.log"));
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll(),
            address.toUtf8() + "\n" + QUrl::fromLocalFile(pdf).toEncoded() + "\n");
}

TEST_F(HostLayout, ExitsWithCodeOneAndNoWindowWhenTheApplicationCannotStart) {
  struct Case {
    const char* name;
    QString library;  // copied to data/app.so; empty: no file at all
    QMap<QString, QString> environment;
  };
  QFile garbage(dir_.filePath("garbage.so"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a library");
  garbage.close();
  // A real shared library without the entry point.
  const QString noEntry =
      QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqoffscreen.so";
  ASSERT_TRUE(QFile::exists(noEntry));

  const Case cases[] = {
      {"missing", {}, {}},
      {"not a library", garbage.fileName(), {}},
      {"no entry point", noEntry, {}},
      {"entry fails", VENDRIX_HOST_PROBE_APP, {{"VENDRIX_PROBE_EXIT", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(appPath());
    if (!c.library.isEmpty()) {
      ASSERT_TRUE(copyFile(c.library, appPath()));
    }
    const HostRun run = runHost(program(), {"--quit-after-screenshot", "--screenshot-delay=0"},
                                home(), c.environment);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("window shown")) << run.out.toStdString();
    // One short diagnostic line.
    EXPECT_TRUE(run.out.startsWith("vendrix: ")) << run.out.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1) << run.out.toStdString();
  }
}

}  // namespace
