#pragma once

// The application-wide names every screen uses: the theme in force and the focus reset.
#include "theme/theme_data.h"

class QWidget;

// The theme in force (the single light theme).
const ThemeData& tema();

// Gives the keyboard focus to the current window itself, taking it away from any field (used
// before a form is submitted so the on-screen editing ends). With a widget, its window is used.
void focus(QWidget* context = nullptr);
