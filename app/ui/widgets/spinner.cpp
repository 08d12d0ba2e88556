/*
 * Busy indicator that repaints on every tick of a looping 0 → 1 animation. Its kind picks what it
 * draws: three concentric breathing arcs, or one arc that grows and shrinks. The animation runs
 * only between show and hide, and the widget lets mouse events through.
 */
#include "widgets/spinner.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

Spinner::Spinner(Kind kind, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), kind_(kind), color_(color), animation_(new QVariantAnimation(this)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(kind == Kind::ThreeArchedCircles ? 1500 : 1333);
  // -1 loops the animation forever.
  animation_->setLoopCount(-1);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool Spinner::isSpinning() const {
  return animation_->state() == QAbstractAnimation::Running;
}

// Runs only while visible, so a hidden spinner costs nothing.
void Spinner::showEvent(QShowEvent*) {
  animation_->start();
}
void Spinner::hideEvent(QHideEvent*) {
  animation_->stop();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal t = animation_->currentValue().toReal();
  if (kind_ == Kind::ThreeArchedCircles)
    paintArchedCircles(p, t);
  else
    paintCircular(p, t);
}

void Spinner::paintArchedCircles(QPainter& p, qreal t) {
  // Three concentric arcs turning at different speeds, the middle one the other way; their
  // length breathes so the rings seem to open and close.
  const qreal size = width();
  const qreal stroke = size / 16.0;
  // t = 0 gives 0, t = 0.5 gives 1 and t = 1 gives 0 again.
  const qreal breathe = 0.5 - 0.5 * std::cos(t * 2 * M_PI);  // 0 .. 1 .. 0
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color_, stroke, Qt::SolidLine, Qt::RoundCap));
  const qreal turns[3] = {1.0, -2.0, 3.0};
  for (int i = 0; i < 3; ++i) {
    const qreal inset = stroke + i * size * 0.16;
    const QRectF ring = QRectF(0, 0, size, size).adjusted(inset, inset, -inset, -inset);
    // The outer and inner rings span 90° → 240° as breathe rises, and the middle ring does the
    // reverse.
    const qreal span = 90 + 150 * (i % 2 ? 1.0 - breathe : breathe);
    // Over one loop the rings turn once, twice backwards and three times. drawArc wants sixteenths
    // of a degree, hence the × 16.
    const qreal start = turns[i] * 360.0 * t + i * 40.0;
    p.drawArc(ring, qRound(start * 16), qRound(span * 16));
  }
}

void Spinner::paintCircular(QPainter& p, qreal t) {
  const qreal size = width();
  // The stroke is never thinner than 3 px; a 48 px spinner gets 4.8 px.
  const qreal stroke = std::max(3.0, size / 10.0);
  const QRectF ring = QRectF(0, 0, size, size).adjusted(stroke, stroke, -stroke, -stroke);
  const qreal grow = 0.5 - 0.5 * std::cos(t * 2 * M_PI);
  // The arc grows from 20° at t = 0 to 270° at t = 0.5.
  const qreal span = 20 + 250 * grow;
  const qreal start = -360.0 * t * 2 - grow * 120;
  p.setPen(QPen(color_, stroke, Qt::SolidLine, Qt::FlatCap));
  // A negative span draws the arc clockwise.
  p.drawArc(ring, qRound(start * 16), qRound(-span * 16));
}
