#pragma once

#include "theme/theme_data.h"

class QApplication;

// The single light theme. There is no dark variant, so the light one is used whatever the
// system prefers.
class ThemeConfig {
 public:
  // Built once, on first use.
  static const ThemeData& theme();
  // Installs the style, palette and style sheet on the application.
  static void apply(QApplication& app);
  // The input-field look, for widgets that are not line edits but should look like one.
  static QString inputFieldStyle();
};
