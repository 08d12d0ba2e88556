/*
 * check and request answer "granted" whatever their argument is; other methods answer an empty
 * QVariant.
 */
#include "plugins/permissions_plugin.h"

namespace vendrix::host {

QVariant PermissionsPlugin::invoke(const QString& method, const QVariantList&) {
  if (method == QLatin1String(engine::permissions::kCheck) ||
      method == QLatin1String(engine::permissions::kRequest)) {
    return QStringLiteral("granted");
  }
  return {};
}

}  // namespace vendrix::host
