/*
 * For shareFiles, the folder of an existing file is passed to the opener; any other method answers
 * an empty QVariant.
 */
#include "plugins/share_plugin.h"

#include <QFileInfo>

namespace vendrix::host {

QVariant SharePlugin::invoke(const QString& method, const QVariantList& arguments) {
  if (method != QLatin1String(engine::share::kShareFiles)) return {};
  const QVariant first = arguments.value(0);
  // A string list gives only its first entry; any other value is read as a single path.
  const QString path =
      first.typeId() == QMetaType::QStringList ? first.toStringList().value(0) : first.toString();
  const QFileInfo file(path);
  if (path.isEmpty() || !file.isFile()) return false;
  // absolutePath names the containing folder, not the file itself.
  return opener_(QUrl::fromLocalFile(file.absolutePath()));
}

}  // namespace vendrix::host
