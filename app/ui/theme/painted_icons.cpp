/*
 * Draws monochrome icons with QPainter on a 24 by 24 unit grid, so one drawing serves every size.
 * paint saves the painter, scales the grid into a centred square and lets draw run the glyph's
 * strokes and fills. icon renders a glyph into pixmaps of several sizes for a QIcon, and tinted
 * recolours an existing icon. Inside draw, each glyph starts from a two-unit round-capped pen and
 * no brush.
 */
#include "theme/painted_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {
using Glyph = PaintedIcons::Glyph;

void face(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
}

// An open basket from handle to rim, then two wheels filled in the pen colour; the brush is
// emptied again for the strokes that follow.
void cart(QPainter& p) {
  QPainterPath path;
  path.moveTo(1.5, 3.5);
  path.lineTo(4.5, 3.5);
  path.lineTo(7.2, 15.5);
  path.lineTo(18.5, 15.5);
  path.lineTo(21, 7);
  path.lineTo(5.6, 7);
  p.drawPath(path);
  p.setBrush(p.pen().color());
  p.drawEllipse(QPointF(8.5, 19.5), 1.6, 1.6);
  p.drawEllipse(QPointF(17, 19.5), 1.6, 1.6);
  p.setBrush(Qt::NoBrush);
}

void draw(QPainter& p, Glyph glyph, const QColor& color) {
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::ErrorOutline:
      face(p);
      p.drawLine(QPointF(12, 7), QPointF(12, 13.5));
      // The dot is filled with the pen off, so no stroke enlarges it.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 17), 1.3, 1.3);
      break;
    case Glyph::NeutralFace:
      face(p);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(8.8, 9.8), 1.5, 1.5);
      p.drawEllipse(QPointF(15.2, 9.8), 1.5, 1.5);
      p.setPen(pen);
      p.drawLine(QPointF(8.5, 15.5), QPointF(15.5, 15.5));
      break;
    case Glyph::VerySatisfiedFace: {
      face(p);
      p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
      // Arc angles are in sixteenths of a degree: 0 to 180*16 is the upper half, which draws an
      // arch for each closed eye.
      p.drawArc(QRectF(6.8, 8, 4, 3.6), 0, 180 * 16);
      p.drawArc(QRectF(13.2, 8, 4, 3.6), 0, 180 * 16);
      QPainterPath smile;
      smile.moveTo(7, 13.2);
      smile.lineTo(17, 13.2);
      // The arc starts at the right end (17, 13.2) and sweeps 180 degrees clockwise around (12,
      // 13.2) at radius 5, through the bottom, closing a half-disc mouth.
      smile.arcTo(QRectF(7, 8.2, 10, 10), 0, -180);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(smile);
      break;
    }
    case Glyph::Settings: {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      QPainterPath gear;
      const int teeth = 8;
      for (int i = 0; i < teeth * 2; ++i) {
        // The loop makes sixteen segments of pi/8 that alternate tooth (radius 10) and gap (radius
        // 7.8). They are shifted back half a segment, so tooth 0 spans -11.25 to 11.25 degrees.
        const qreal a0 = (i * M_PI) / teeth - M_PI / (teeth * 2);
        const qreal a1 = a0 + M_PI / teeth;
        const qreal r = (i % 2 == 0) ? 10.0 : 7.8;
        const QPointF p0(12 + r * std::cos(a0), 12 + r * std::sin(a0));
        const QPointF p1(12 + r * std::cos(a1), 12 + r * std::sin(a1));
        if (i == 0)
          gear.moveTo(p0);
        else
          gear.lineTo(p0);
        gear.lineTo(p1);
      }
      gear.closeSubpath();
      gear.addEllipse(QPointF(12, 12), 3.3, 3.3);
      // Odd-even filling turns the inner circle of radius 3.3 into a hole.
      gear.setFillRule(Qt::OddEvenFill);
      p.drawPath(gear);
      break;
    }
    case Glyph::ArrowBack:
      p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
      p.drawLine(QPointF(11, 5), QPointF(4, 12));
      p.drawLine(QPointF(11, 19), QPointF(4, 12));
      break;
    case Glyph::CartPlus:
      cart(p);
      p.drawLine(QPointF(13.2, 8.8), QPointF(13.2, 13.6));
      p.drawLine(QPointF(10.8, 11.2), QPointF(15.6, 11.2));
      break;
    case Glyph::Cart:
      cart(p);
      break;
    case Glyph::PersonClock:
      p.drawEllipse(QPointF(9, 7), 3.6, 3.6);
      // The upper half of a 14 by 12 box forms the shoulders.
      p.drawArc(QRectF(2, 13, 14, 12), 0, 180 * 16);
      p.drawEllipse(QPointF(17.5, 16.5), 4.5, 4.5);
      p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(17.5, 16.5), QPointF(17.5, 14));
      p.drawLine(QPointF(17.5, 16.5), QPointF(19.3, 17.6));
      break;
    case Glyph::Inbox: {
      p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      QPainterPath tray;
      tray.moveTo(3, 14);
      tray.lineTo(8, 14);
      // The arc starts at the left (180 degrees) and sweeps counter-clockwise, so it dips to y 17
      // between x 8 and 16 to form the tray's notch.
      tray.arcTo(QRectF(8, 11, 8, 6), 180, 180);
      tray.lineTo(21, 14);
      p.drawPath(tray);
      break;
    }
    case Glyph::List:
      for (int i = 0; i < 3; ++i) {
        const qreal y = 6 + i * 6;
        p.drawLine(QPointF(8, y), QPointF(21, y));
        // Each bullet is filled with the pen off, and pen and brush are reset before the next row.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(4, y), 1.4, 1.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
      }
      break;
    case Glyph::PhoneArrow:
      p.drawRoundedRect(QRectF(5, 1.5, 11, 21), 2, 2);
      p.drawLine(QPointF(9, 19), QPointF(12, 19));
      p.drawLine(QPointF(9, 10), QPointF(22, 10));
      p.drawLine(QPointF(18.5, 6.5), QPointF(22, 10));
      p.drawLine(QPointF(18.5, 13.5), QPointF(22, 10));
      break;
    case Glyph::Info:
      face(p);
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
      break;
    case Glyph::Logout:
      p.drawLine(QPointF(13, 3), QPointF(4, 3));
      p.drawLine(QPointF(4, 3), QPointF(4, 21));
      p.drawLine(QPointF(4, 21), QPointF(13, 21));
      p.drawLine(QPointF(9, 12), QPointF(21, 12));
      p.drawLine(QPointF(17, 8), QPointF(21, 12));
      p.drawLine(QPointF(17, 16), QPointF(21, 12));
      break;
    case Glyph::Person:
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 8), 4, 4);
      p.drawChord(QRectF(4, 13.5, 16, 14), 0, 180 * 16);
      break;
    case Glyph::Lock:
      p.drawArc(QRectF(7.5, 3, 9, 10), 0, 180 * 16);
      p.drawLine(QPointF(7.5, 8), QPointF(7.5, 10.5));
      p.drawLine(QPointF(16.5, 8), QPointF(16.5, 10.5));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawRoundedRect(QRectF(5, 10.5, 14, 11), 2, 2);
      break;
    case Glyph::Visibility:
    case Glyph::VisibilityOff: {
      QPainterPath eye;
      eye.moveTo(2, 12);
      // Two quadratic curves, one pulled up and one pulled down, meet at x 2 and 22 and form the
      // eye's almond outline.
      eye.quadTo(12, 2, 22, 12);
      eye.quadTo(12, 22, 2, 12);
      p.drawPath(eye);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
      if (glyph == Glyph::VisibilityOff) {
        // The slash needs the outline pen back, since the pupil turned it off.
        p.setPen(pen);
        p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
      }
      break;
    }
    case Glyph::CheckCircle: {
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 12), 10, 10);
      // The tick is white whatever colour is given, so it stands out against the filled disc.
      p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      tick.moveTo(7.2, 12.3);
      tick.lineTo(10.5, 15.5);
      tick.lineTo(16.8, 9);
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
      break;
    }
    case Glyph::Search:
      p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawEllipse(QPointF(10, 10), 6, 6);
      p.setPen(QPen(color, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // The thicker handle starts about 6.5 units from the ring's centre, just beyond its radius
      // of 6.
      p.drawLine(QPointF(14.6, 14.6), QPointF(20.5, 20.5));
      break;
    case Glyph::Close:
      p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
  }
}
}  // namespace

void PaintedIcons::paint(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The shorter side gives a centred square: a 100 by 40 rect gives side 40, origin (30, 0) and
  // scale 40/24.
  const qreal side = std::min(rect.width(), rect.height());
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.scale(side / 24.0, side / 24.0);
  draw(painter, glyph, color);
  painter.restore();
}

QIcon PaintedIcons::icon(Glyph glyph, const QColor& color) {
  QIcon icon;
  // Each size is drawn on a transparent pixmap, and the painter is ended before the pixmap is
  // added to the icon.
  for (int size : {16, 24, 32, 48, 64, 100, 128, 200}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p, glyph, QRectF(0, 0, size, size), color);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap PaintedIcons::tinted(const QIcon& icon, int size, const QColor& color) {
  QPixmap pixmap = icon.pixmap(QSize(size, size));
  if (pixmap.isNull()) return pixmap;
  QPainter p(&pixmap);
  // SourceIn keeps the icon's alpha and replaces every colour with `color`; a null pixmap is
  // returned unchanged.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pixmap.rect(), color);
  return pixmap;
}
