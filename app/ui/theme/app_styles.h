/*
 * Builds the style sheet for raised push buttons from the application's colours and text family.
 */
#pragma once

#include <QString>

#include "theme/colors_app.h"
#include "theme/text_styles.h"

// Style sheets of the shared button looks.
namespace AppStyles {

// The raised button: primary background, radius 7, bold 14 label.
inline QString primaryButton() {
  const QColor p = ColorsApp::instance().primary;
  // The placeholders %1 to %4 are filled by arg: the primary colour, 8% lighter on hover, 12%
  // darker when pressed, and the font family. The disabled colours are joined in as css strings,
  // which keep their alpha as rgba().
  return QString(
             "QPushButton { background-color: %1; color: white; border: none; "
             "border-radius: 7px; padding: 6px 16px; font-family: \"%4\"; "
             "font-size: 14px; font-weight: 700; }"
             "QPushButton:hover { background-color: %2; }"
             "QPushButton:pressed { background-color: %3; }"
             "QPushButton:disabled { background-color: " +
             ColorsApp::css(ColorsApp::instance().black12) +
             "; "
             "color: " +
             ColorsApp::css(ColorsApp::instance().black38) + "; }")
      .arg(p.name(), p.lighter(108).name(), p.darker(112).name(), TextStyles::family());
}

}  // namespace AppStyles
