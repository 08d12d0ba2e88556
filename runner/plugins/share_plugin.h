#pragma once

#include <utility>

#include "engine/engine_project.h"
#include "opener.h"

namespace vendrix::host {

// Channel "vendrix/share". "shareFiles" (path or list of paths): a desktop has no share
// sheet, so the folder holding the first file is opened for the user to pass the file on.
// Answers false when there is no such file or the folder could not be opened.
class SharePlugin : public engine::Plugin {
 public:
  explicit SharePlugin(Opener opener) : opener_(std::move(opener)) {}
  QVariant invoke(const QString& method, const QVariantList& arguments) override;

 private:
  Opener opener_;
};

}  // namespace vendrix::host
