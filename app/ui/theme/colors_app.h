#pragma once

#include <QColor>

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

 private:
  ColorsApp() = default;
};
