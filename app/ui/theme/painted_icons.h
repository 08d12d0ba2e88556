#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The application's icons, drawn with the painter on a 24-unit grid so they stay sharp at any
// size and need no image files.
namespace PaintedIcons {

enum class Glyph {
  ErrorOutline,       // circle outline with an exclamation mark
  NeutralFace,        // round face, straight mouth
  VerySatisfiedFace,  // round face, closed smiling eyes, open smile
  Settings,           // gear
  ArrowBack,          // left arrow
  CartPlus,           // shopping cart with a plus
  PersonClock,        // person with a clock
  Inbox,              // tray
  List,               // bulleted list
  PhoneArrow,         // phone with an arrow
  Cart,               // shopping cart
  Info,               // circled "i"
  Logout,             // door with an arrow
  Person,             // head and shoulders
  Lock,               // padlock
  Visibility,         // open eye
  VisibilityOff,      // eye struck through
  CheckCircle,        // filled circle with a tick
  Barcode,            // bars of a barcode between scan corners
  Search,             // magnifier
  Close,              // cross
  KeyboardHide,       // keyboard with a down arrow
  Check,              // tick
  Save,               // floppy disk
};

void paint(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color);
// An icon of the glyph in one colour (rendered at the usual sizes and twice for HiDPI).
QIcon icon(Glyph glyph, const QColor& color);
// Any one-colour icon repainted in `color` (the tiles colour the icons they are given).
QPixmap tinted(const QIcon& icon, int size, const QColor& color);

}  // namespace PaintedIcons
