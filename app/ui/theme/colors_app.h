#pragma once

#include <QColor>
#include <QString>

// The application's colours. Every screen takes them from here so the look stays in one place.
class ColorsApp {
 public:
  static const ColorsApp& instance() {
    static const ColorsApp colors;
    return colors;
  }

  const QColor primary{0xF8, 0x55, 0x20};    // 0xFFF85520
  const QColor secondary{0xAA, 0xAA, 0xAA};  // 0xFFAAAAAA

  // Banner backgrounds.
  const QColor error{0xFF, 0x52, 0x52};    // 0xFFFF5252 (red accent)
  const QColor info{0x21, 0x96, 0xF3};     // 0xFF2196F3
  const QColor success{0x43, 0xA0, 0x47};  // 0xFF43A047 (green 600)

  // The grey scale the controls use.
  const QColor grey50{0xFA, 0xFA, 0xFA};
  const QColor grey100{0xF5, 0xF5, 0xF5};
  const QColor grey300{0xE0, 0xE0, 0xE0};
  const QColor grey400{0xBD, 0xBD, 0xBD};
  const QColor grey600{0x75, 0x75, 0x75};
  const QColor grey200{0xEE, 0xEE, 0xEE};  // alternate rows, list backgrounds
  const QColor grey500{0x9E, 0x9E, 0x9E};  // neutral buttons ("Fechar")
  const QColor grey700{0x61, 0x61, 0x61};
  const QColor grey800{0x42, 0x42, 0x42};
  const QColor grey900{0x21, 0x21, 0x21};  // body text
  const QColor tileText{0x1F, 0x1F, 0x1F};

  // Actions and states.
  const QColor red{0xF4, 0x43, 0x36};          // "Não", "Deletar", pending, danger buttons
  const QColor red600{0xE5, 0x39, 0x35};       // a pending order's badge
  const QColor red100{0xFF, 0xCD, 0xD2};       // promotion chips
  const QColor green{0x4C, 0xAF, 0x50};        // "Sim", "Fechar" of "Sobre", an account in order
  const QColor green800{0x2E, 0x7D, 0x32};     // issue dates of receivables
  const QColor green900{0x1B, 0x5E, 0x20};     // sent orders in the order list
  const QColor green100{0xC8, 0xE6, 0xC9};     // novelty chips
  const QColor greenAccent{0x69, 0xF0, 0xAE};  // the import's progress bar
  const QColor primaryPressed{0xD8, 0x46, 0x1A};
  const QColor primaryTint{0xFA, 0xF6, 0xF4};  // a highlighted tile
  const QColor dangerDisabled{0x5C, 0x2A, 0x27};
  const QColor scanLine{0xFF, 0x66, 0x66};

  // Black and white at a given opacity: veils, shadows, hover and disabled looks.
  const QColor veilDark{0, 0, 0, 138};         // 54%: behind dialogs
  const QColor veilLight{255, 255, 255, 138};  // 54%: behind the loader
  const QColor black4{0, 0, 0, 10};
  const QColor black8{0, 0, 0, 20};  // hover
  const QColor black9{0, 0, 0, 22};
  const QColor black12{0, 0, 0, 31};
  const QColor black12Card{0, 0, 0, 30};
  const QColor black16{0, 0, 0, 40};  // pressed
  const QColor black24{0, 0, 0, 60};  // default shadow
  const QColor black26{0, 0, 0, 66};
  const QColor black27{0, 0, 0, 70};
  const QColor black38{0, 0, 0, 97};  // disabled text
  const QColor black47{0, 0, 0, 120};
  const QColor black60{0, 0, 0, 153};  // placeholder text
  const QColor white15{255, 255, 255, 38};
  const QColor white24{255, 255, 255, 61};
  const QColor white43{255, 255, 255, 110};
  const QColor primary8{0xF8, 0x55, 0x20, 20};  // flat button hover
  const QColor amber43{255, 204, 0, 110};       // the scanner's lit torch

  // A colour as a style sheet writes it: "#rrggbb", or "rgba(r,g,b,a)" when not opaque.
  static QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
  }

 private:
  ColorsApp() = default;
};
