/*
 * Builds the five plug-ins once in the constructor and gives four of them the same opener. The
 * registry owns them through the name and plug-in pairs, and lookups search those pairs in order.
 */
#include "host_plugin_registry.h"

#include "plugins/pdf_viewer_plugin.h"
#include "plugins/permissions_plugin.h"
#include "plugins/share_plugin.h"
#include "plugins/url_launcher_plugin.h"
#include "plugins/webview_plugin.h"

namespace vendrix::host {

HostPluginRegistry::HostPluginRegistry(Opener opener) {
  add(engine::kPdfViewer, std::make_unique<PdfViewerPlugin>(opener));
  add(engine::kPermissions, std::make_unique<PermissionsPlugin>());
  add(engine::kShare, std::make_unique<SharePlugin>(opener));
  add(engine::kLauncher, std::make_unique<UrlLauncherPlugin>(opener));
  add(engine::kWebView, std::make_unique<WebViewPlugin>(opener));
}

HostPluginRegistry::~HostPluginRegistry() = default;

void HostPluginRegistry::add(const char* name, std::unique_ptr<engine::Plugin> plugin) {
  plugins_.emplace_back(QString::fromLatin1(name), std::move(plugin));
}

// Linear search in registration order: the first matching name wins, and an unknown name gives
// nullptr.
engine::Plugin* HostPluginRegistry::plugin(const QString& name) const {
  for (const auto& [n, p] : plugins_) {
    if (n == name) return p.get();
  }
  return nullptr;
}

// Names come out in registration order.
QStringList HostPluginRegistry::names() const {
  QStringList result;
  for (const auto& entry : plugins_) result << entry.first;
  return result;
}

}  // namespace vendrix::host
