#include "plugins/url_launcher_plugin.h"

#include <QDir>

namespace vendrix::host {
namespace {

QUrl targetUrl(const QString& target) {
  if (target.isEmpty()) return {};
  // Checked first: "C:/pedidos/x.pdf" would otherwise read as an address with the scheme "c".
  if (QDir::isAbsolutePath(target)) return QUrl::fromLocalFile(target);
  const QUrl url(target, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return {};
  return url;
}

}  // namespace

QVariant UrlLauncherPlugin::invoke(const QString& method, const QVariantList& arguments) {
  const bool launch = method == QLatin1String(engine::launcher::kLaunch);
  if (!launch && method != QLatin1String(engine::launcher::kCanLaunch)) return {};
  const QUrl url = targetUrl(arguments.value(0).toString());
  if (url.isEmpty()) return false;
  return launch ? opener_(url) : true;
}

}  // namespace vendrix::host
