#include "plugins/permissions_plugin.h"

namespace vendrix::host {

QVariant PermissionsPlugin::invoke(const QString& method, const QVariantList&) {
  if (method == QLatin1String("check") || method == QLatin1String("request")) {
    return QStringLiteral("granted");
  }
  return {};
}

}  // namespace vendrix::host
