#pragma once

class QWidget;

// Width breakpoints, on the logical width of the window's drawing area:
// below 750 mobile, [750, 1100) tablet, [1100, 1650) desktop, 1650 and more none of them.
namespace Responsive {

bool isMobile(double width);
bool isTablet(double width);
bool isDesktop(double width);
// The same, on the width of the widget's window.
bool isMobile(const QWidget* widget);
bool isTablet(const QWidget* widget);
bool isDesktop(const QWidget* widget);
double windowWidth(const QWidget* widget);

}  // namespace Responsive

// Twelve-column grid helper: the width a block of total width `x` takes at the window width.
namespace BS {

double getSize(double x, double windowWidth);
double getSize(double x, const QWidget* widget);

}  // namespace BS
