// The host's decisions (window scaling, frame colour, command line) and its plug-ins, with the
// opener replaced so that nothing is launched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "host_options.h"
#include "host_plugin_registry.h"
#include "opener.h"
#include "platform/platform_rules.h"

using namespace vendrix;
using platform::WindowRect;

namespace {

// One row of the scaling table: a monitor's DPI and the rectangle scaleForDpi must give for
// kInitialWindowRect at that DPI.
struct DpiCase {
  unsigned dpi;
  WindowRect expected;
};

// Parameterised fixture with no state of its own; the test below runs once for each DpiCase in the
// Monitors instantiation.
class HostWindowScaling : public testing::TestWithParam<DpiCase> {};

TEST_P(HostWindowScaling, ScalesTheInitialWindowAndTruncates) {
  EXPECT_EQ(platform::scaleForDpi(platform::kInitialWindowRect, GetParam().dpi),
            GetParam().expected);
}

// The expected rectangles are the 96-DPI rectangle (10, 10, 1280, 720) times dpi/96 with the
// fraction dropped. At 120 DPI the offset 10 becomes 12.5 and is kept as 12, while 1280 becomes
// exactly 1600, so only the 125%, 175% and 75% rows exercise the truncation.
INSTANTIATE_TEST_SUITE_P(Monitors, HostWindowScaling,
                         testing::Values(DpiCase{96, {10, 10, 1280, 720}},    // 100%
                                         DpiCase{120, {12, 12, 1600, 900}},   // 125%: 12.5 -> 12
                                         DpiCase{144, {15, 15, 1920, 1080}},  // 150%
                                         DpiCase{168, {17, 17, 2240, 1260}},  // 175%: 17.5 -> 17
                                         DpiCase{192, {20, 20, 2560, 1440}},  // 200%
                                         DpiCase{72, {7, 7, 960, 540}}));     // 75%: 7.5 -> 7

// Truncation goes toward zero, not down: -10 at 120 DPI is -12.5 and gives -12 rather than -13,
// and -1 at 144 DPI is -1.5 and gives -1. Coordinates are negative when a window sits on a monitor
// left of the primary one.
TEST(HostDpiScaling, TruncatesTowardZeroLeftOfThePrimaryMonitor) {
  EXPECT_EQ(platform::scaleForDpi(-10, 120), -12);
  EXPECT_EQ(platform::scaleForDpi(-1, 144), -1);
}

// The argument is the AppsUseLightTheme value, or nullopt when it could not be read. Zero asks for
// a dark frame, and every nonzero value tried here, including the largest unsigned one, asks for a
// light frame.
TEST(HostFrameTheme, FollowsAppsUseLightTheme) {
  EXPECT_EQ(platform::immersiveDarkModeFor(0u), std::optional<bool>(true));
  EXPECT_EQ(platform::immersiveDarkModeFor(1u), std::optional<bool>(false));
  EXPECT_EQ(platform::immersiveDarkModeFor(0xFFFFFFFFu), std::optional<bool>(false));
  // Unreadable value: the attribute is left as it is.
  EXPECT_EQ(platform::immersiveDarkModeFor(std::nullopt), std::nullopt);
}

// parseHostOptions removes only the well-formed host options (--screenshot=path,
// --screenshot-delay=ms, --quit-after-screenshot). It passes everything else on to the app
// unchanged and in its original order, non-ASCII text included.
TEST(HostOptions, TakesItsOwnOptionsOutAndKeepsTheRestInOrder) {
  const host::HostOptions options = host::parseHostOptions(
      {"--debug", "--screenshot=/tmp/shot.png", "ação", "--screenshot-delay=250",
       "--quit-after-screenshot", "--screenshot", "x=y"});
  EXPECT_EQ(options.screenshotPath, "/tmp/shot.png");
  EXPECT_EQ(options.screenshotDelayMs, 250);
  EXPECT_TRUE(options.quitAfterScreenshot);
  // "--screenshot" without a file is not the host's.
  EXPECT_EQ(options.appArguments, QStringList({"--debug", "ação", "--screenshot", "x=y"}));
  // Arguments that are not the host's are passed on, not reported, so this list stays empty.
  EXPECT_TRUE(options.problems.isEmpty());
}

// With no arguments the delay defaults to 3000 ms and no screenshot is asked for.
TEST(HostOptions, DefaultsAndUnreadableValues) {
  const host::HostOptions plain = host::parseHostOptions({});
  EXPECT_TRUE(plain.screenshotPath.isEmpty());
  EXPECT_EQ(plain.screenshotDelayMs, 3000);
  EXPECT_FALSE(plain.quitAfterScreenshot);

  // Each of these is a host option with an unusable value: a non-number, a negative delay and an
  // empty path. Each one is recorded as one problem and consumed rather than passed to the app,
  // and the delay keeps its default.
  const host::HostOptions bad =
      host::parseHostOptions({"--screenshot-delay=soon", "--screenshot-delay=-5", "--screenshot="});
  EXPECT_EQ(bad.screenshotDelayMs, 3000);
  EXPECT_EQ(bad.problems.size(), 3);
  EXPECT_TRUE(bad.appArguments.isEmpty());
}

// Conversion is all or nothing: invalid UTF-8 (a trailing 0xFF byte) or invalid UTF-16 (an
// unpaired high surrogate) yields an empty string, not a partly converted one.
TEST(HostOptions, ArgumentThatCannotBeConvertedBecomesEmpty) {
  EXPECT_EQ(host::argumentFromUtf8("a\xc3\xa7\xc3\xa3o"), QStringLiteral("ação"));
  EXPECT_EQ(host::argumentFromUtf8("pedido\xff"), QString());
  EXPECT_EQ(host::argumentFromUtf16(u"ação"), QStringLiteral("ação"));
  const char16_t loneSurrogate[] = {u'a', 0xD800, u'b'};
  EXPECT_EQ(host::argumentFromUtf16(QStringView(loneSurrogate, 3)), QString());
}

// asksForVersion takes argc and argv as main receives them. argv[0] is the program's name and is
// skipped, so only an exact "--version" after it counts.
TEST(HostOptions, VersionIsAskedByItsOwnArgumentOnly) {
  struct Case {
    std::vector<const char*> argv;
    bool asks;
  } cases[] = {
      {{"vendrix", "--version"}, true},
      {{"vendrix", "--screenshot=/tmp/a.png", "--version"}, true},
      {{"vendrix"}, false},
      {{"--version"}, false},  // the program's own name
      {{"vendrix", "--version=2"}, false},
      {{"vendrix", "-version"}, false},
  };
  for (const Case& c : cases) {
    // argv.back() names the failing case in the test output.
    EXPECT_EQ(host::asksForVersion(int(c.argv.size()), c.argv.data()), c.asks) << c.argv.back();
  }
}

// A registry whose opener records what it was asked to open.
class HostPlugins : public testing::Test {
 protected:
  // The opener lambda records each URL and answers openerAnswer_, so tests can see what would have
  // been launched and can make the system refuse. registry_ is declared last, so it is built after
  // and destroyed before the members its opener uses.
  HostPlugins()
      : registry_([this](const QUrl& url) {
          opened_.push_back(url);
          return openerAnswer_;
        }) {
    EXPECT_TRUE(dir_.isValid());
    // A real file is written because the PDF viewer and share plugins refuse paths that are
    // missing or are folders, as the refusal cases show.
    pdf_ = dir_.filePath("orcamento_123.pdf");
    QFile file(pdf_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
  }

  // Looks a plugin up by channel and invokes a method on it. An unknown channel fails the test and
  // yields an invalid QVariant instead of dereferencing null.
  QVariant call(const char* channel, const QString& method, const QVariantList& args) {
    engine::Plugin* plugin = registry_.plugin(QLatin1String(channel));
    EXPECT_NE(plugin, nullptr) << channel;
    return plugin ? plugin->invoke(method, args) : QVariant();
  }

  QTemporaryDir dir_;
  QString pdf_;
  std::vector<QUrl> opened_;
  bool openerAnswer_ = true;
  host::HostPluginRegistry registry_;
};

// names() lists the five plugins in registration order, each name leads to a distinct plugin
// object, and an unregistered channel gives nullptr.
TEST_F(HostPlugins, RegisteredInOrderAndReachedByName) {
  EXPECT_EQ(registry_.names(), QStringList({engine::kPdfViewer, engine::kPermissions,
                                            engine::kShare, engine::kLauncher, engine::kWebView}));
  std::vector<engine::Plugin*> seen;
  for (const QString& name : registry_.names()) {
    engine::Plugin* plugin = registry_.plugin(name);
    ASSERT_NE(plugin, nullptr) << name.toStdString();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), plugin), 0);
    seen.push_back(plugin);
  }
  EXPECT_EQ(registry_.plugin("vendrix/camera"), nullptr);
}

// Each case must call the opener exactly once with the expected URL and return true. Sharing opens
// the folder that holds the file, not the file itself, and accepts either one path or a list. Web
// addresses must reach the opener with their query and percent escapes unchanged.
TEST_F(HostPlugins, OpenThroughTheOpener) {
  const QString folder = QFileInfo(pdf_).absolutePath();
  struct Case {
    const char* channel;
    QString method;
    QVariantList args;
    QUrl expected;
  } cases[] = {
      {engine::kPdfViewer, "open", {pdf_}, QUrl::fromLocalFile(pdf_)},
      {engine::kShare, "shareFiles", {pdf_}, QUrl::fromLocalFile(folder)},
      {engine::kShare, "shareFiles", {QStringList{pdf_}}, QUrl::fromLocalFile(folder)},
      {engine::kLauncher, "launch", {pdf_}, QUrl::fromLocalFile(pdf_)},
      {engine::kLauncher,
       "launch",
       {"https://example.com/pedido?id=7&x=%2B"},
       QUrl("https://example.com/pedido?id=7&x=%2B")},
      {engine::kLauncher,
       "launch",
       {"mailto:vendas@example.com"},
       QUrl("mailto:vendas@example.com")},
      {engine::kWebView, "open", {"https://example.com/ajuda"}, QUrl("https://example.com/ajuda")},
  };
  for (const Case& c : cases) {
    opened_.clear();
    EXPECT_EQ(call(c.channel, c.method, c.args), QVariant(true)) << c.channel;
    ASSERT_EQ(opened_.size(), 1u) << c.channel;
    EXPECT_EQ(opened_[0], c.expected) << c.channel << " " << opened_[0].toString().toStdString();
  }
}

// Every case must return false without reaching the opener. The cases are missing, empty or folder
// paths, an empty list, text that is not an absolute address, and, for the web view, file: and
// javascript: addresses and an https address with no host.
TEST_F(HostPlugins, RefuseWhatCannotBeOpenedWithoutCallingTheOpener) {
  struct Case {
    const char* channel;
    QString method;
    QVariantList args;
  } cases[] = {
      {engine::kPdfViewer, "open", {dir_.filePath("missing.pdf")}},
      {engine::kPdfViewer, "open", {}},
      {engine::kPdfViewer, "open", {dir_.path()}},  // a folder is not a document
      {engine::kShare, "shareFiles", {dir_.filePath("missing.pdf")}},
      {engine::kShare, "shareFiles", {QStringList{}}},
      {engine::kLauncher, "launch", {"not an address"}},
      {engine::kLauncher, "launch", {""}},
      {engine::kLauncher, "canLaunch", {"relative/path.pdf"}},
      {engine::kWebView, "open", {"file:///etc/passwd"}},
      {engine::kWebView, "open", {"javascript:alert(1)"}},
      {engine::kWebView, "open", {"https://"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.channel, c.method, c.args), QVariant(false))
        << c.channel << " " << c.args.value(0).toString().toStdString();
  }
  EXPECT_TRUE(opened_.empty());
}

// The permission plugin answers "granted" for the permissions asked here, and an unknown method
// gives an invalid QVariant on every plugin. None of these calls reaches the opener.
TEST_F(HostPlugins, AnswerTheirOwnMethods) {
  // canLaunch only answers; it opens nothing.
  EXPECT_EQ(call(engine::kLauncher, "canLaunch", {"https://example.com"}), QVariant(true));
  EXPECT_EQ(call(engine::kPermissions, "check", {"storage"}), QVariant("granted"));
  EXPECT_EQ(call(engine::kPermissions, "request", {"camera"}), QVariant("granted"));
  EXPECT_TRUE(opened_.empty());
  for (const char* channel : {engine::kPdfViewer, engine::kPermissions, engine::kShare,
                              engine::kLauncher, engine::kWebView}) {
    EXPECT_FALSE(call(channel, "noSuchMethod", {pdf_}).isValid()) << channel;
  }
  EXPECT_TRUE(opened_.empty());
}

// When the opener returns false the plugin reports false, yet the opener was still called once per
// request.
TEST_F(HostPlugins, ReportWhenTheSystemRefuses) {
  openerAnswer_ = false;
  EXPECT_EQ(call(engine::kPdfViewer, "open", {pdf_}), QVariant(false));
  EXPECT_EQ(call(engine::kLauncher, "launch", {"https://example.com"}), QVariant(false));
  EXPECT_EQ(opened_.size(), 2u);
}

// openerFromEnvironment reads VENDRIX_OPENER_LOG when it is called, so the variable can be unset
// right after. The opener it returns appends each URL in encoded form to that file, one per line,
// and returns true.
TEST(HostOpener, EnvironmentLogReplacesLaunching) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath("opened.log");
  qputenv("VENDRIX_OPENER_LOG", log.toUtf8());
  const host::Opener opener = host::openerFromEnvironment();
  qunsetenv("VENDRIX_OPENER_LOG");

  EXPECT_TRUE(opener(QUrl("https://example.com/a?b=1")));
  EXPECT_TRUE(opener(QUrl::fromLocalFile("/tmp/orçamento 1.pdf")));
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The local path is written percent-encoded: the ç as its UTF-8 bytes and the space as %20.
  EXPECT_EQ(file.readAll(), "https://example.com/a?b=1\nfile:///tmp/or%C3%A7amento%201.pdf\n");

  // A log in a folder that does not exist cannot be written, and the opener reports that as false.
  EXPECT_FALSE(host::loggingOpener(dir.filePath("no/such/folder/log"))(QUrl("https://x.org")));
}

}  // namespace
