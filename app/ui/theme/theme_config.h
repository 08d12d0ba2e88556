#pragma once

#include "theme/theme_data.h"

class QApplication;

// The single light theme. There is no dark variant, so the light one is used whatever the
// system prefers.
namespace ThemeConfig {

// Built once, on first use.
const ThemeData& theme();
// Installs the style, palette and style sheet on the application.
void apply(QApplication& app);
// The input-field look, for widgets that are not line edits but should look like one.
QString inputFieldStyle();

}  // namespace ThemeConfig
