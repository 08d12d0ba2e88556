#pragma once

#include "engine/engine_project.h"

namespace vendrix::host {

// Channel "vendrix/permissions". "check" and "request" (permission name): a desktop program
// already holds what the application asks for (files, network, camera through the system's own
// prompt), so both answer "granted".
class PermissionsPlugin : public engine::Plugin {
 public:
  QVariant invoke(const QString& method, const QVariantList& arguments) override;
};

}  // namespace vendrix::host
