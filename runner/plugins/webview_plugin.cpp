/*
 * open accepts only valid http or https addresses with a host and passes them to the opener.
 */
#include "plugins/webview_plugin.h"

namespace vendrix::host {

QVariant WebViewPlugin::invoke(const QString& method, const QVariantList& arguments) {
  if (method != QLatin1String(engine::webview::kOpen)) return {};
  const QUrl url(arguments.value(0).toString(), QUrl::StrictMode);
  // The scheme is lower-cased, so "HTTPS:" is accepted. An address without a host, such as
  // "https:x", is refused.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  return opener_(url);
}

}  // namespace vendrix::host
