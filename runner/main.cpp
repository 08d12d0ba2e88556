// The host program: creates the toolkit (the engine), the single top-level window and the
// plug-ins, loads the application from data/app.so beside the executable and hands it all over.
// It holds no business logic.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLibrary>
#include <QTimer>
#include <cstdio>

#include "colour_scheme_filter.h"
#include "engine/engine_project.h"
#include "host_options.h"
#include "host_plugin_registry.h"
#include "host_window.h"
#include "opener.h"
#include "platform/platform.h"
#include "platform/platform_rules.h"

namespace {

using namespace vendrix;

void log(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

QStringList entryArguments(int argc, char** argv) {
  QStringList arguments;
#ifdef Q_OS_WIN
  // Windows hands the command line over as UTF-16; argv would be in the ANSI code page.
  Q_UNUSED(argc);
  Q_UNUSED(argv);
  const QStringList all = QCoreApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments << host::argumentFromUtf16(all.at(i));
#else
  for (int i = 1; i < argc; ++i) arguments << host::argumentFromUtf8(argv[i]);
#endif
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  platform::setUpConsole();
  if (host::asksForVersion(argc, argv)) {
    std::fputs(host::kVersionLine, stdout);
    return 0;
  }
  platform::ComApartment com;

  QApplication engine(argc, argv);
  // The host window decides when the program ends; a banner or dialog closing before the window
  // is shown must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  // argv as the toolkit left it: its own options (-platform, ...) are taken out.
  const host::HostOptions options = host::parseHostOptions(entryArguments(argc, argv));
  for (const QString& problem : options.problems)
    log(QStringLiteral("vendrix: ignoring ") + problem);

  const QString dataPath =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
  const QString appPath = QDir(dataPath).filePath(QStringLiteral("app.so"));
  if (!QFileInfo(appPath).isFile()) {
    log(QStringLiteral("vendrix: application not found: ") + QDir::toNativeSeparators(appPath));
    return 1;
  }
  QLibrary library(appPath);
  if (!library.load()) {
    log(QStringLiteral("vendrix: cannot load the application: ") + library.errorString());
    return 1;
  }
  const auto entry = reinterpret_cast<VendrixAppEntry>(library.resolve(kVendrixAppEntrySymbol));
  if (!entry) {
    log(QStringLiteral("vendrix: the application has no entry point ") +
        QLatin1String(kVendrixAppEntrySymbol));
    return 1;
  }

  host::HostPluginRegistry plugins(host::openerFromEnvironment());

  host::HostWindow window;
  const platform::WindowRect rect = platform::kInitialWindowRect;
  window.move(rect.x, rect.y);
  window.resize(rect.width, rect.height);
  const auto nativeWindow = static_cast<platform::NativeWindow>(window.winId());
  platform::applyFrameTheme(nativeWindow);
  host::ColourSchemeFilter colourScheme(&window);
  engine.installNativeEventFilter(&colourScheme);

  engine::Project project{
      .dataPath = dataPath,
      .assetsPath = QDir(dataPath).filePath(QStringLiteral("assets")),
      .arguments = options.appArguments,
      .window = &window,
      .plugins = &plugins,
  };
  if (const int code = entry(&project); code != 0) {
    log(QStringLiteral("vendrix: the application did not start (code %1)").arg(code));
    return 1;
  }

  // Shown at the next turn of the event loop, once the application's widgets are laid out, so
  // that the window never appears empty.
  QTimer::singleShot(0, &window, [&window, &options, rect, nativeWindow] {
    if (QLayout* layout = window.layout()) layout->activate();
    window.show();
    // Where the toolkit does not scale by the monitor itself, the platform places the window
    // in physical pixels (no-op elsewhere).
    platform::placeWindow(nativeWindow, rect.x, rect.y, rect.width, rect.height);
    log(QStringLiteral("vendrix: window shown"));

    if (options.screenshotPath.isEmpty() && !options.quitAfterScreenshot) return;
    QTimer::singleShot(options.screenshotDelayMs, &window, [&window, &options] {
      if (!options.screenshotPath.isEmpty()) {
        const QString path = QFileInfo(options.screenshotPath).absoluteFilePath();
        log(window.saveScreenshot(path)
                ? QStringLiteral("vendrix: screenshot saved to ") + path
                : QStringLiteral("vendrix: could not save screenshot to ") + path);
      }
      if (options.quitAfterScreenshot) window.close();
    });
  });

  return engine.exec();
}
