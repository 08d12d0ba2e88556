/*
 * Loads the Material Icons font once and keeps its family name in a static. Glyphs are drawn from
 * that font, centred in transparent square pixmaps, and icon() bundles a 1x and a 2x pixmap into
 * one QIcon.
 */
#include "ui/icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

namespace {
QString& family() {
  static QString f;
  return f;
}
}  // namespace

bool Icons::load(const QString& assetsRoot) {
  // Once a family is recorded, the font is not added a second time.
  if (!family().isEmpty()) return true;
  const int id =
      QFontDatabase::addApplicationFont(assetsRoot + "/fonts/material/MaterialIcons-Regular.ttf");
  // If loading fails, the family stays empty and every pixmap comes out blank.
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  family() = families.first();
  return true;
}

QPixmap Icons::pixmap(char16_t glyph, const QColor& color, int size, qreal dpr) {
  // The pixmap holds size times dpr physical pixels. For example, 24 at dpr 2 gives 48×48 pixels
  // drawn as 24 logical pixels.
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  if (family().isEmpty()) return pm;  // no font: an empty square rather than a wrong glyph
  QPainter p(&pm);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f(family());
  f.setPixelSize(size);
  // Without this, Qt could take a missing glyph from another font.
  f.setStyleStrategy(QFont::NoFontMerging);
  p.setFont(f);
  p.setPen(color);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
  return pm;
}

QIcon Icons::icon(char16_t glyph, const QColor& color, int size) {
  QIcon icon;
  icon.addPixmap(pixmap(glyph, color, size, 1.0));
  icon.addPixmap(pixmap(glyph, color, size, 2.0));
  return icon;
}
