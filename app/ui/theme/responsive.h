#pragma once

class QWidget;

// Width breakpoints, on the logical width of the window's drawing area:
// below 750 mobile, [750, 1100) tablet, [1100, 1650) desktop, 1650 and more none of them.
class Responsive {
 public:
  static bool isMobile(double width);
  static bool isTablet(double width);
  static bool isDesktop(double width);
  // The same, on the width of the widget's window.
  static bool isMobile(const QWidget* widget);
  static bool isTablet(const QWidget* widget);
  static bool isDesktop(const QWidget* widget);
  static double windowWidth(const QWidget* widget);
};

// Twelve-column grid helper: the width a block of total width `x` takes at the window width.
class BS {
 public:
  static double getSize(double x, double windowWidth);
  static double getSize(double x, const QWidget* widget);
};
