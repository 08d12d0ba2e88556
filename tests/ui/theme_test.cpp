/*
 * Checks the theme's fonts and control styling. The bundled fonts must resolve to the M PLUS 1
 * family at each text style's weight. A checked check box and a push button must be painted in the
 * primary colour, and a line edit's size hint must leave padding around its text.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/ui_fixture.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {

TEST(ThemeTest, ShippedFontsServeEveryWeight) {
  prepareUi();
  // The fonts must be registered before QFontInfo is asked, or the match would fall back to a
  // system family.
  ASSERT_TRUE(TextStyles::loadFonts(Assets::root()));
  struct Case {
    QFont font;
    int weight;
  };
  const Case cases[] = {{TextStyles::textLight(), 300},  {TextStyles::textRegular(), 400},
                        {TextStyles::textMedium(), 500}, {TextStyles::textSemiBold(), 600},
                        {TextStyles::textBold(), 700},   {TextStyles::textButtonLabel(), 700}};
  for (const Case& c : cases) {
    // QFontInfo reports the font actually matched, so a missing weight file shows up as a wrong
    // weight here.
    const QFontInfo info(c.font);
    EXPECT_EQ(info.family(), QStringLiteral("M PLUS 1"));
    EXPECT_EQ(info.weight(), c.weight);
  }
  EXPECT_EQ(TextStyles::textButtonLabel().pixelSize(), 14);
}

// Renders the widget into a pixmap, so the colour read is what its painting produced on screen.
QColor colourAt(QWidget& w, QPoint p) {
  return w.grab().toImage().pixelColor(p);
}

TEST(ThemeTest, ControlsWearThePrimaryColour) {
  prepareUi();
  const QColor primary = ColorsApp::instance().primary;

  QCheckBox box(QStringLiteral("Lembrar"));
  box.setChecked(true);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // The indicator's corner, inside its fill.
  EXPECT_EQ(colourAt(box, QPoint(4, box.height() / 2 - 5)).rgb(), primary.rgb());

  QPushButton button(QStringLiteral("Salvar"));
  button.resize(200, 45);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  // A point in the button's fill near its top-left, away from the label text.
  EXPECT_EQ(colourAt(button, QPoint(20, 8)).rgb(), primary.rgb());

  QLineEdit field;
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  // The hint must hold the text height plus at least 13 pixels above and below, for example 26
  // plus a 16-pixel line gives 42.
  EXPECT_GE(field.sizeHint().height(), 13 * 2 + QFontMetrics(field.font()).height());
}

}  // namespace
