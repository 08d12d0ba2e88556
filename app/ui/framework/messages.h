#pragma once

#include <QString>

class Banner;
class QWidget;

// The three banners a screen shows: error (red), information (blue) and success (green).
// Showing one while another is visible removes the visible one first.
class Messages {
 public:
  static void showError(QWidget* context, const QString& text);
  static void showInfo(QWidget* context, const QString& text);
  static void showSuccess(QWidget* context, const QString& text);
  // The banner on screen, or null.
  static Banner* current();
};
