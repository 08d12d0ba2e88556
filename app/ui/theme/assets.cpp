/*
 * Resolves asset files against a settable root folder and loads images through the global pixmap
 * cache, keyed by their full path.
 */
#include "theme/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPixmapCache>

namespace {
QString& rootPath() {
  static QString root;
  return root;
}
}  // namespace

void Assets::setRoot(const QString& assetsFolder) {
  rootPath() = QDir::cleanPath(assetsFolder);
  // The cached images belong to the old root, so the cache is emptied.
  QPixmapCache::clear();
}

QString Assets::root() {
  if (!rootPath().isEmpty()) return rootPath();
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets"));
}

QString Assets::path(const QString& relative) {
  QString rel = relative;
  if (rel.startsWith(QStringLiteral("assets/"))) rel = rel.mid(7);
  return root() + QLatin1Char('/') + rel;
}

QPixmap Assets::image(const QString& relative) {
  const QString file = path(relative);
  QPixmap pixmap;
  if (QPixmapCache::find(file, &pixmap)) return pixmap;
  // A failed load is not cached, so the next call tries the file again.
  if (pixmap.load(file)) QPixmapCache::insert(file, pixmap);
  return pixmap;
}
