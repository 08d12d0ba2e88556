/*
 * Splits the host's command line into its own screenshot options and the arguments for the
 * application, and checks the version flag and argument encodings before the toolkit starts.
 */
#include "host_options.h"

#include <QStringDecoder>
#include <string_view>

namespace vendrix::host {

// Arguments are checked one by one. A repeated option keeps its last value. Anything not
// recognised goes to appArguments in its original order.
HostOptions parseHostOptions(const QStringList& arguments) {
  static const QString kScreenshot = QStringLiteral("--screenshot=");
  static const QString kDelay = QStringLiteral("--screenshot-delay=");
  static const QString kQuit = QStringLiteral("--quit-after-screenshot");

  HostOptions options;
  for (const QString& argument : arguments) {
    if (argument.startsWith(kScreenshot)) {
      options.screenshotPath = argument.mid(kScreenshot.size());
      if (options.screenshotPath.isEmpty()) options.problems << argument;
    } else if (argument.startsWith(kDelay)) {
      bool ok = false;
      // A value such as "--screenshot-delay=abc" or "=-5" keeps the 3000 ms default and is
      // reported as a problem.
      const int delay = argument.mid(kDelay.size()).toInt(&ok);
      if (ok && delay >= 0) {
        options.screenshotDelayMs = delay;
      } else {
        options.problems << argument;
      }
    } else if (argument == kQuit) {
      options.quitAfterScreenshot = true;
    } else {
      options.appArguments << argument;
    }
  }
  return options;
}

bool asksForVersion(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // Only an exact "--version" counts; "--version=x" does not match here.
    if (argv[i] && std::string_view(argv[i]) == "--version") return true;
  }
  return false;
}

QString argumentFromUtf8(QByteArrayView raw) {
  // A stateless decoder keeps no partial sequence between calls, so hasError reflects this
  // argument alone.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(raw);
  return decoder.hasError() ? QString() : text;
}

QString argumentFromUtf16(QStringView raw) {
  return raw.isValidUtf16() ? raw.toString() : QString();
}

}  // namespace vendrix::host
