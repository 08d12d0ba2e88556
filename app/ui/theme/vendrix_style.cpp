/*
 * Paints check boxes and radio buttons by hand in the ColorsApp primary colour and hands every
 * other primitive and metric to the wrapped base style. pixelMetric makes both indicators 18 by
 * 18, and drawPrimitive draws into that rect. Each branch saves the painter before it changes pen,
 * brush or antialiasing and restores it before returning, so the caller's painter state is left as
 * it was.
 */
#include "theme/vendrix_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "theme/colors_app.h"

VendrixStyle::VendrixStyle(QStyle* base) : QProxyStyle(base) {}

int VendrixStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      // Width and height are both 18, so the indicator rect handed to drawPrimitive is square and
      // the ellipse below stays a circle.
      return 18;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

void VendrixStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  const QColor primary = ColorsApp::instance().primary;
  if (element == PE_IndicatorCheckBox) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 1.5 inset keeps the 2 px outline pen inside the rect. On an 18 px indicator the box runs
    // from 1.5 to 16.5, so it is 15 wide.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool on = option->state & State_On;
    const bool partial = option->state & State_NoChange;
    if (on || partial) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(primary);
      // A filled box has no pen, so it grows back by 1 on each side to look as large as the
      // outlined one.
      painter->drawRoundedRect(box.adjusted(-1, -1, 1, 1), 2, 2);
      QPen mark(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter->setPen(mark);
      painter->setBrush(Qt::NoBrush);
      if (on) {
        QPainterPath path;
        // The tick runs through three points given as fractions of the box. On a 15 px box it
        // starts at (4.5, 9.3).
        path.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.52);
        path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
        path.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.3);
        painter->drawPath(path);
      } else {
        // A partial state gets a horizontal dash across the middle half of the box instead of the
        // tick.
        painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                          QPointF(box.right() - box.width() * 0.25, box.center().y()));
      }
    } else {
      painter->setPen(QPen(primary, 2.0));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(box, 2, 2);
    }
    painter->restore();
    return;
  }
  if (element == PE_IndicatorRadioButton) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->setPen(QPen(primary, 2.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);
    if (option->state & State_On) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(primary);
      // The dot radius is 27% of the circle width: on an 18 px indicator the circle is 15 wide, so
      // the dot radius is about 4.05.
      const qreal r = circle.width() * 0.27;
      painter->drawEllipse(circle.center(), r, r);
    }
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}
