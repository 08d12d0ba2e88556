/*
 * Draws the soft shadow of a rounded rectangle. It paints the shape as an opaque black mask into
 * an image with a blur margin on every side, blurs that mask's alpha, recolours it and blits it a
 * little below the shape. The finished image goes into a process-wide cache keyed on image size,
 * corner radius, depth and colour, so later paints of the same card reuse it.
 */
#include "widgets/shadow.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Three box-blur passes on the alpha channel approximate a gaussian.
void blurAlpha(QImage& img, int radius) {
  if (radius < 1) return;
  const int w = img.width();
  const int h = img.height();
  // One scratch line, long enough for a row or a column. A pass overwrites pixels whose old values
  // it still has to subtract later, so each line is copied here first.
  std::vector<int> line(std::max(w, h));
  auto pass = [&](bool horizontal) {
    const int outer = horizontal ? h : w;
    const int inner = horizontal ? w : h;
    for (int o = 0; o < outer; ++o) {
      auto px = [&](int i) -> uchar& {
        const int x = horizontal ? i : o;
        const int y = horizontal ? o : i;
        return img.scanLine(y)[x * 4 + 3];
      };
      for (int i = 0; i < inner; ++i) line[i] = px(i);
      int sum = 0;
      const int window = 2 * radius + 1;
      // The window starts centred on sample 0, and samples past either edge count as zero, so the
      // edges fade towards transparent. For example, radius 2 gives a window of 5 and a starting
      // sum of line[0] + line[1] + line[2].
      for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < inner) ? line[i] : 0;
      for (int i = 0; i < inner; ++i) {
        px(i) = static_cast<uchar>(sum / window);
        const int add = i + radius + 1;
        const int sub = i - radius;
        // Slides the window one sample on: the entering sample is added and the leaving one is
        // dropped.
        sum += (add < inner ? line[add] : 0) - (sub >= 0 ? line[sub] : 0);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}
}  // namespace

int Shadow::margin(int depth) {
  // For example, depth 6 needs 16 px on each side.
  return 2 * depth + 4;
}

void Shadow::paint(QPainter& painter, const QRectF& rect, qreal radius, int depth,
                   const QColor& color) {
  if (depth <= 0 || rect.isEmpty()) return;
  const int m = margin(depth);
  // For example, a 100.5 × 40 rect at depth 6 gives a 133 × 72 image.
  const QSize size(qCeil(rect.width()) + 2 * m, qCeil(rect.height()) + 2 * m);
  const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(radius)
                          .arg(depth)
                          .arg(color.rgba());
  // Holds up to 64 images at the default cost of 1 each; the cache owns them and deletes the ones
  // it evicts.
  static QCache<QString, QImage> cache(64);
  QImage* image = cache.object(key);
  if (!image) {
    image = new QImage(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    {
      QPainter p(image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 255));
      p.drawRoundedRect(QRectF(m, m, rect.width(), rect.height()), radius, radius);
    }
    // The blur radius grows with depth: depth 6 gives 4, and depth 1 gives 1.
    blurAlpha(*image, std::max(1, depth / 2 + 1));
    // Colour the blurred mask.
    {
      QPainter p(image);
      // SourceIn keeps the blurred alpha and replaces only the colour.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(image->rect(), color);
    }
    cache.insert(key, image);
  }
  // Light comes from above: the shadow falls a little below the shape.
  const qreal dy = std::max(1.0, depth * 0.5);
  painter.drawImage(QPointF(rect.left() - m, rect.top() - m + dy), *image);
}
