#pragma once

#include <QFont>
#include <QString>

// The text styles of the application. All of them use the "mplus1" family shipped in
// assets/fonts/mplus1; sizes are in logical pixels.
namespace TextStyles {

// Registers the shipped font files with the font database. Safe to call more than once;
// answers false when no file could be loaded (the styles then fall back to the system font).
bool loadFonts(const QString& assetsPath);
// The family name the styles ask for ("mplus1", mapped onto the registered files).
QString family();

QFont textLight(int size = 14);     // weight 300
QFont textRegular(int size = 14);   // weight 400
QFont textMedium(int size = 14);    // weight 500
QFont textSemiBold(int size = 14);  // weight 600
QFont textBold(int size = 14);      // weight 700
QFont textButtonLabel();            // textBold at 14

}  // namespace TextStyles
