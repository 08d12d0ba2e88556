#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include "theme/colors_app.h"

class QPainter;

// Soft drop shadows for the painted cards and bars. The blurred image is cached per size, so
// painting a shadow costs one image blit.
namespace Shadow {

// Paints the shadow of a rounded rectangle `rect` whose "elevation" is `depth` (the larger,
// the softer and further the shadow falls). The painter must have room around `rect`
// (about 2 * depth + 4 pixels) for the blur.
void paint(QPainter& painter, const QRectF& rect, qreal radius, int depth,
           const QColor& color = ColorsApp::instance().black24);
// Room a shadow of `depth` needs around its rectangle.
int margin(int depth);

}  // namespace Shadow
