/*
 * Assembles the application's single light theme and installs it. theme builds a palette and a
 * style sheet from ColorsApp once, on the first call, and keeps them in a static. apply sets a
 * Fusion-based VendrixStyle on the application, then that palette and style sheet. The style sheet
 * joins the input field rules, the raised button rules and the flat button overrides, in that
 * order.
 */
#include "theme/theme_config.h"

#include <QApplication>
#include <QStyleFactory>

#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/vendrix_style.h"

namespace {
QPalette buildPalette() {
  const ColorsApp& c = ColorsApp::instance();
  QPalette pal;
  const QColor white(Qt::white);
  // The same value as ColorsApp's tileText.
  const QColor text(0x1F, 0x1F, 0x1F);
  // Active and Inactive get the same colours, so a window looks the same with or without focus;
  // Disabled is set separately below.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Window, white);
    pal.setColor(group, QPalette::Base, white);
    pal.setColor(group, QPalette::AlternateBase, c.grey100);
    pal.setColor(group, QPalette::WindowText, text);
    pal.setColor(group, QPalette::Text, text);
    pal.setColor(group, QPalette::Button, white);
    pal.setColor(group, QPalette::ButtonText, text);
    pal.setColor(group, QPalette::Highlight, c.primary);
    pal.setColor(group, QPalette::HighlightedText, white);
    pal.setColor(group, QPalette::Link, c.primary);
    pal.setColor(group, QPalette::ToolTipBase, ColorsApp::instance().grey700);
    pal.setColor(group, QPalette::ToolTipText, white);
    pal.setColor(group, QPalette::PlaceholderText, ColorsApp::instance().black60);
  }
  pal.setColor(QPalette::Disabled, QPalette::Window, white);
  pal.setColor(QPalette::Disabled, QPalette::Base, c.grey100);
  pal.setColor(QPalette::Disabled, QPalette::Button, white);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, ColorsApp::instance().black38);
  pal.setColor(QPalette::Disabled, QPalette::Text, ColorsApp::instance().black38);
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, ColorsApp::instance().black38);
  pal.setColor(QPalette::Disabled, QPalette::Highlight, c.primary.lighter(130));
  pal.setColor(QPalette::Disabled, QPalette::HighlightedText, white);
  return pal;
}

QString buildStyleSheet() {
  // Push buttons are the raised buttons; flat ones stay text buttons in the primary colour.
  const QString p = ColorsApp::instance().primary.name();
  // The flat rules come last, so where their selectors tie with the raised rules in specificity
  // they win, and flat buttons stay transparent.
  return ThemeConfig::inputFieldStyle() + AppStyles::primaryButton() +
         QString(
             "QPushButton:flat { background-color: transparent; color: %1; }"
             "QPushButton:flat:hover { background-color: " +
             ColorsApp::css(ColorsApp::instance().primary8) + "; }")
             .arg(p);
}
}  // namespace

// %1 is grey 400 and %2 the primary colour. The primary colour shows only as the selection
// background, since focus and disabled keep the grey border.
QString ThemeConfig::inputFieldStyle() {
  const QString grey = ColorsApp::instance().grey400.name();
  const QString primary = ColorsApp::instance().primary.name();
  // Dense fields filled with white at 24%, padding 13, an outline of radius 7 in grey 400 in
  // every state. Editors embedded in spin boxes and combo boxes keep their plain look.
  return QString("QLineEdit, QPlainTextEdit { background-color: " +
                 ColorsApp::css(ColorsApp::instance().white24) +
                 "; "
                 "border: 1px solid %1; border-radius: 7px; padding: 13px; "
                 "selection-background-color: %2; selection-color: white; }"
                 "QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid %1; }"
                 "QLineEdit:disabled, QPlainTextEdit:disabled { border: 1px solid %1; "
                 "color: " +
                 ColorsApp::css(ColorsApp::instance().black38) +
                 "; }"
                 "QAbstractSpinBox QLineEdit, QComboBox QLineEdit { background: transparent; "
                 "border: none; padding: 0px; }")
      .arg(grey, primary);
}

const ThemeData& ThemeConfig::theme() {
  // The lambda runs once, on the first call, and every later call returns the same data.
  static const ThemeData data = [] {
    const ColorsApp& c = ColorsApp::instance();
    ThemeData d;
    d.primaryColor = c.primary;
    d.secondaryColor = c.secondary;
    d.backgroundColor = Qt::white;
    d.errorColor = c.error;
    d.palette = buildPalette();
    d.styleSheet = buildStyleSheet();
    return d;
  }();
  return data;
}

void ThemeConfig::apply(QApplication& app) {
  // Fusion draws the same on every platform; VendrixStyle paints check boxes and radio
  // buttons in the primary colour.
  app.setStyle(new VendrixStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  // Palette and style sheet come from the same cached ThemeData, so theme() builds it at most
  // once.
  app.setPalette(theme().palette);
  app.setStyleSheet(theme().styleSheet);
}
