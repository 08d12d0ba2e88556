#pragma once

#include <utility>

#include "engine/engine_project.h"
#include "opener.h"

namespace vendrix::host {

// Channel "vendrix/webview". "open" (address): pages are shown in the default browser rather
// than embedded; only http and https addresses are taken. Answers whether the browser took it.
class WebViewPlugin : public engine::Plugin {
 public:
  explicit WebViewPlugin(Opener opener) : opener_(std::move(opener)) {}
  QVariant invoke(const QString& method, const QVariantList& arguments) override;

 private:
  Opener opener_;
};

}  // namespace vendrix::host
