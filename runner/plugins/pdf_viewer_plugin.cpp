/*
 * Only the open method is handled: an existing regular file is passed to the opener as a file URL.
 */
#include "plugins/pdf_viewer_plugin.h"

#include <QFileInfo>

namespace vendrix::host {

QVariant PdfViewerPlugin::invoke(const QString& method, const QVariantList& arguments) {
  if (method != QLatin1String(engine::pdf_viewer::kOpen)) return {};
  const QFileInfo file(arguments.value(0).toString());
  // A missing argument reads as an empty path and answers false.
  if (file.filePath().isEmpty() || !file.isFile()) return false;
  return opener_(QUrl::fromLocalFile(file.absoluteFilePath()));
}

}  // namespace vendrix::host
