#pragma once

#include <utility>

#include "engine/engine_project.h"
#include "opener.h"

namespace vendrix::host {

// Channel "vendrix/url_launcher". "canLaunch" (target) and "launch" (target): a target is an
// absolute local path or an address with a scheme (https:, mailto:, tel:, file:, ...), opened with
// the system's default program. Both answer false for a target that is neither.
class UrlLauncherPlugin : public engine::Plugin {
 public:
  explicit UrlLauncherPlugin(Opener opener) : opener_(std::move(opener)) {}
  QVariant invoke(const QString& method, const QVariantList& arguments) override;

 private:
  Opener opener_;
};

}  // namespace vendrix::host
