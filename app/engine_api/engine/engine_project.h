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

// The five plug-ins' channels and methods, in registration order: the one definition both
// sides use, so a name cannot differ between the caller and the plug-in. Methods (arguments) ->
// answer; an unknown method answers an invalid QVariant.
namespace pdf_viewer {
inline constexpr const char* kChannel = "vendrix/pdf_viewer";
inline constexpr const char* kOpen = "open";  // (path) -> bool: shows the PDF in the viewer
}  // namespace pdf_viewer
namespace permissions {
inline constexpr const char* kChannel = "vendrix/permissions";
inline constexpr const char* kCheck = "check";      // (name) -> "granted"
inline constexpr const char* kRequest = "request";  // (name) -> "granted"
}  // namespace permissions
namespace share {
inline constexpr const char* kChannel = "vendrix/share";
// (path or list of paths) -> bool: opens the folder of the first file
inline constexpr const char* kShareFiles = "shareFiles";
}  // namespace share
namespace launcher {
inline constexpr const char* kChannel = "vendrix/url_launcher";
// (absolute local path, or an address with a scheme written fully encoded) -> bool: opened with
// the system's default program / whether it could be
inline constexpr const char* kLaunch = "launch";
inline constexpr const char* kCanLaunch = "canLaunch";
}  // namespace launcher
namespace webview {
inline constexpr const char* kChannel = "vendrix/webview";
inline constexpr const char* kOpen = "open";  // (http or https address) -> bool: in the browser
}  // namespace webview

// The channels by their short names.
inline constexpr const char* kPdfViewer = pdf_viewer::kChannel;
inline constexpr const char* kPermissions = permissions::kChannel;
inline constexpr const char* kShare = share::kChannel;
inline constexpr const char* kLauncher = launcher::kChannel;
inline constexpr const char* kWebView = webview::kChannel;

struct Project {
  QString dataPath;           // "data" beside the executable
  QString assetsPath;         // assets folder inside data
  QStringList arguments;      // command-line arguments after the program name, UTF-8
  QWidget* window = nullptr;  // the top-level window; the application fills it
  PluginRegistry* plugins = nullptr;
};

}  // namespace vendrix::engine

// Entry point exported by data/app.so. Builds the application inside project->window and
// returns 0; any other value makes the host exit with code 1 without showing the window.
using VendrixAppEntry = int (*)(vendrix::engine::Project* project);
inline constexpr const char* kVendrixAppEntrySymbol = "vendrix_app_main";
