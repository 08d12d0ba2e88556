#pragma once

#include <QApplication>

#include "theme/assets.h"
#include "theme/text_styles.h"
#include "theme/theme_config.h"

// Widget tests see the application's real look: the shipped fonts, the theme and the assets of
// the source tree.
inline void prepareUi() {
  static bool done = false;
  if (done) return;
  done = true;
  Assets::setRoot(QStringLiteral(VENDRIX_SOURCE_DIR "/assets"));
  TextStyles::loadFonts(Assets::root());
  ThemeConfig::apply(*qApp);
}
