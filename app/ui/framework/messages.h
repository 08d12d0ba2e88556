#pragma once

#include <QString>

class Banner;
class QWidget;

// The three banners a screen shows: error (red), information (blue) and success (green).
// Showing one while another is visible removes the visible one first.
namespace Messages {

void showError(QWidget* context, const QString& text);
void showInfo(QWidget* context, const QString& text);
void showSuccess(QWidget* context, const QString& text);
// The banner on screen, or null.
Banner* current();

}  // namespace Messages
