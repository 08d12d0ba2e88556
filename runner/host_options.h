#pragma once
// Command line of the host. The host takes its own few options out and hands the rest to the
// application untouched.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "vendrix_version.h"

namespace vendrix::host {

struct HostOptions {
  // --screenshot=<file.png>: saves a picture of the window some time after it is first shown.
  QString screenshotPath;
  // --screenshot-delay=<ms>: how long after the first show (default 3 s).
  int screenshotDelayMs = 3000;
  // --quit-after-screenshot: closes the window, as the user would, once the picture is taken
  // (or after the delay when no picture is asked for).
  bool quitAfterScreenshot = false;
  // Every other argument, in order, for the application's entry point.
  QStringList appArguments;
  // Host options that could not be read; reported and otherwise ignored.
  QStringList problems;
};

HostOptions parseHostOptions(const QStringList& arguments);

// What `vendrix --version` prints.
inline constexpr char kVersionLine[] = "vendrix " VENDRIX_VERSION_TEXT "\n";

// True when the command line asks for the version (--version anywhere after the program name).
// Answered before the toolkit starts, so that it works without a display.
bool asksForVersion(int argc, const char* const* argv);

// One command-line argument as the application receives it. An argument that is not valid in
// its source encoding becomes an empty text rather than a text with replacement characters.
QString argumentFromUtf8(QByteArrayView raw);
QString argumentFromUtf16(QStringView raw);

}  // namespace vendrix::host
