#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The theme in force: the colours screens ask for by meaning, the palette and the style sheet
// that ThemeConfig installs on the application.
struct ThemeData {
  QColor primaryColor;
  QColor secondaryColor;
  QColor backgroundColor;
  QColor errorColor;  // error texts under fields
  QPalette palette;
  QString styleSheet;
};
