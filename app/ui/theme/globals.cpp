/*
 * Gives screens the theme in force and a way to end editing by focusing the window.
 */
#include "theme/globals.h"

#include <QApplication>
#include <QWidget>

#include "theme/theme_config.h"

const ThemeData& tema() {
  return ThemeConfig::theme();
}

void focus(QWidget* context) {
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  if (!window) return;
  if (QWidget* current = window->focusWidget()) current->clearFocus();
  window->setFocus(Qt::OtherFocusReason);
}
