/*
 * Sorts a logical width into the mobile, tablet or desktop band and scales grid widths by that
 * band.
 */
#include "theme/responsive.h"

#include <QWidget>

bool Responsive::isMobile(double width) {
  return width < 750;
}
bool Responsive::isTablet(double width) {
  return width >= 750 && width < 1100;
}
bool Responsive::isDesktop(double width) {
  return width >= 1100 && width < 1650;
}

double Responsive::windowWidth(const QWidget* widget) {
  // A null widget counts as width 0, so it reads as mobile.
  return widget ? widget->window()->width() : 0.0;
}

bool Responsive::isMobile(const QWidget* widget) {
  return isMobile(windowWidth(widget));
}
bool Responsive::isTablet(const QWidget* widget) {
  return isTablet(windowWidth(widget));
}
bool Responsive::isDesktop(const QWidget* widget) {
  return isDesktop(windowWidth(widget));
}

// With x=120 this gives 120 on mobile, 60 on tablet, 30 on desktop and 20 at 1650 or wider: 12, 6,
// 3 or 2 of twelve columns.
double BS::getSize(double x, double windowWidth) {
  if (Responsive::isMobile(windowWidth)) return x;
  if (Responsive::isTablet(windowWidth)) return x * 6 / 12;
  if (Responsive::isDesktop(windowWidth)) return x * 3 / 12;
  return x * 2 / 12;
}

double BS::getSize(double x, const QWidget* widget) {
  return getSize(x, Responsive::windowWidth(widget));
}
