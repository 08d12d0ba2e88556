/*
 * Registers the shipped font files once per process and builds QFonts under the short family name
 * at given weights and pixel sizes. The substitution set at registration maps that short name onto
 * the real family.
 */
#include "theme/text_styles.h"

#include <QDir>
#include <QFontDatabase>

namespace {
const char* const kFamily = "mplus1";
// Set only after a family was found, so a failed load is retried on the next call.
bool registered = false;

QFont make(QFont::Weight weight, int size) {
  QFont font(QString::fromLatin1(kFamily));
  // A size of 0 or less falls back to 14 pixels.
  font.setPixelSize(size > 0 ? size : 14);
  font.setWeight(weight);
  return font;
}
}  // namespace

bool TextStyles::loadFonts(const QString& assetsPath) {
  if (registered) return true;
  const QDir dir(assetsPath + QStringLiteral("/fonts/mplus1"));
  QString realFamily;
  for (const QString& file :
       dir.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
    const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // With several files, the family of the last file loaded in name order is kept.
    if (!families.isEmpty()) realFamily = families.first();
  }
  if (realFamily.isEmpty()) return false;
  // The files call themselves "M PLUS 1"; the styles keep the short name.
  QFont::insertSubstitution(QString::fromLatin1(kFamily), realFamily);
  registered = true;
  return true;
}

QString TextStyles::family() {
  return QString::fromLatin1(kFamily);
}

QFont TextStyles::textLight(int size) {
  return make(QFont::Light, size);
}
QFont TextStyles::textRegular(int size) {
  return make(QFont::Normal, size);
}
QFont TextStyles::textMedium(int size) {
  return make(QFont::Medium, size);
}
QFont TextStyles::textSemiBold(int size) {
  return make(QFont::DemiBold, size);
}
QFont TextStyles::textBold(int size) {
  return make(QFont::Bold, size);
}
QFont TextStyles::textButtonLabel() {
  return textBold(14);
}
