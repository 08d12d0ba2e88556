#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons drawn from the Material Icons font shipped in assets/fonts/material.
namespace Icons {
// Code points of the glyphs the screens use.
inline constexpr char16_t person = 0xe7fd, lock = 0xe897, visibility = 0xe8f4,
                          visibilityOff = 0xe8f5, settings = 0xe8b8, addShoppingCart = 0xe854,
                          personClock = 0xe889 /* history */, inbox = 0xe156, list = 0xe896,
                          phoneArrow = 0xe0e7 /* mobile_screen_share */, shoppingCart = 0xe8cc,
                          info = 0xe88e, logout = 0xe879 /* exit_to_app */, checkCircle = 0xe86c,
                          errorOutline = 0xe001, sentimentNeutral = 0xe812,
                          sentimentVerySatisfied = 0xe815;

// Registers the icon font from the assets folder; answers false when it cannot be read.
bool load(const QString& assetsRoot);
QPixmap pixmap(char16_t glyph, const QColor& color, int size, qreal dpr = 1.0);
QIcon icon(char16_t glyph, const QColor& color, int size = 24);
}  // namespace Icons
