#pragma once
// What the host program hands to the application library. Both sides are built from this header,
// so it holds plain data and abstract classes only.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QWidget;

namespace vendrix::engine {

// A native capability the application reaches by name (opening files, viewing PDFs, ...).
class Plugin {
 public:
  virtual ~Plugin() = default;
  // Runs one method of the plug-in's channel; an unknown method answers an invalid QVariant.
  virtual QVariant invoke(const QString& method, const QVariantList& arguments) = 0;
};

class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;
  virtual Plugin* plugin(const QString& name) const = 0;
  virtual QStringList names() const = 0;
};

// Channel names of the five plug-ins, in registration order. Methods (arguments) -> answer:
//   kPdfViewer   "open" (path) -> bool: shows the PDF in the system's viewer
//   kPermissions "check" / "request" (name) -> "granted"
//   kShare       "shareFiles" (path or list of paths) -> bool: opens the folder of the first file
//   kLauncher    "canLaunch" / "launch" (absolute path or address with a scheme) -> bool
//   kWebView     "open" (http or https address) -> bool: shows it in the default browser
// An unknown method answers an invalid QVariant.
inline constexpr const char* kPdfViewer = "vendrix/pdf_viewer";
inline constexpr const char* kPermissions = "vendrix/permissions";
inline constexpr const char* kShare = "vendrix/share";
inline constexpr const char* kLauncher = "vendrix/url_launcher";
inline constexpr const char* kWebView = "vendrix/webview";

struct Project {
  QString dataPath;        // "data" beside the executable
  QString assetsPath;      // assets folder inside data
  QStringList arguments;   // command-line arguments after the program name, UTF-8
  QWidget* window = nullptr;            // the top-level window; the application fills it
  PluginRegistry* plugins = nullptr;
};

}  // namespace vendrix::engine

// Entry point exported by data/app.so. Builds the application inside project->window and
// returns 0; any other value makes the host exit with code 1 without showing the window.
using VendrixAppEntry = int (*)(vendrix::engine::Project* project);
inline constexpr const char* kVendrixAppEntrySymbol = "vendrix_app_main";
