#pragma once

#include <utility>

#include "engine/engine_project.h"
#include "opener.h"

namespace vendrix::host {

// Channel "vendrix/pdf_viewer". "open" (path): shows a PDF file in the system's viewer;
// answers false when the file does not exist or no viewer took it.
class PdfViewerPlugin : public engine::Plugin {
 public:
  explicit PdfViewerPlugin(Opener opener) : opener_(std::move(opener)) {}
  QVariant invoke(const QString& method, const QVariantList& arguments) override;

 private:
  Opener opener_;
};

}  // namespace vendrix::host
