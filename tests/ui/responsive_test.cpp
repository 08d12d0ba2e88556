/*
 * Checks the width breakpoints of Responsive and the grid share BS::getSize gives, first from raw
 * widths and then from a widget, where the widget's top-level window width is what counts.
 */
#include "theme/responsive.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(ResponsiveTest, BreakpointsAndGridShare) {
  struct Case {
    double width;
    bool mobile, tablet, desktop;
    double share;  // BS::getSize(1200, width)
  };
  // Each band is probed at its lower edge and just below the next one, so 749.9 is still mobile
  // and 750 is tablet; 1650 and wider is none of the three and takes a share of 200.
  const Case cases[] = {
      {0, true, false, false, 1200},    {749.9, true, false, false, 1200},
      {750, false, true, false, 600},   {1099.9, false, true, false, 600},
      {1100, false, false, true, 300},  {1649.9, false, false, true, 300},
      {1650, false, false, false, 200}, {3840, false, false, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(Responsive::isMobile(c.width), c.mobile);
    EXPECT_EQ(Responsive::isTablet(c.width), c.tablet);
    EXPECT_EQ(Responsive::isDesktop(c.width), c.desktop);
    EXPECT_DOUBLE_EQ(BS::getSize(1200, c.width), c.share);
  }
}

TEST(ResponsiveTest, WidgetOverloadsUseTheWindowWidth) {
  QWidget window;
  window.resize(1280, 720);
  QWidget child(&window);
  child.resize(100, 100);
  EXPECT_TRUE(Responsive::isDesktop(&child));
  EXPECT_DOUBLE_EQ(BS::getSize(1200, &child), 300);
  // The 100-pixel child read as desktop because its 1280-wide window decided; shrinking only the
  // window to 700 makes it mobile.
  window.resize(700, 500);
  EXPECT_TRUE(Responsive::isMobile(&child));
}

}  // namespace
