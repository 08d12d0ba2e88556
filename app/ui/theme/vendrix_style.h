#pragma once

#include <QProxyStyle>

// Fusion with the check boxes and radio buttons of the theme: filled with the primary colour
// in every state.
class VendrixStyle : public QProxyStyle {
  Q_OBJECT
 public:
  explicit VendrixStyle(QStyle* base = nullptr);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
};
