/*
 * Paints the latest camera frame scaled to cover the widget. While scanning, it also dims
 * everything but a central scan window and draws corner marks and a sweeping line over it. A
 * looping QVariantAnimation moves line_ and repaints only around the window. setFrame stores a
 * frame and repaints. setScanning starts or stops the sweep, and on stop drops the stored frame,
 * so the view turns black.
 */
#include "widgets/scanner/viewfinder_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "theme/colors_app.h"

ViewfinderWidget::ViewfinderWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("scanner_viewfinder");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 160);
  sweep_ = new QVariantAnimation(this);
  sweep_->setStartValue(0.0);
  // Goes 0 to 1 at the halfway point and back to 0: the line travels down and up again in 2400 ms,
  // looping without end (-1).
  sweep_->setKeyValueAt(0.5, 1.0);
  sweep_->setEndValue(0.0);
  sweep_->setDuration(2400);
  sweep_->setLoopCount(-1);
  sweep_->setEasingCurve(QEasingCurve::InOutSine);
  connect(sweep_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    line_ = v.toReal();
    // Repaints only the window plus 2 pixels around it, enough for the 2-pixel line and the corner
    // marks.
    update(scanWindow().toAlignedRect().adjusted(-2, -2, 2, 2));
  });
}

void ViewfinderWidget::setFrame(const QVideoFrame& frame) {
  frame_ = frame;
  update();
}

void ViewfinderWidget::setScanning(bool scanning) {
  scanning_ = scanning;
  if (scanning) {
    sweep_->start();
  } else {
    sweep_->stop();
    frame_ = QVideoFrame();
  }
  update();
}

QRectF ViewfinderWidget::scanWindow() const {
  // A wide window: long linear codes fit across it, and a QR code fits its height.
  const qreal w = qMin(width() * 0.8, 560.0);
  const qreal h = qMin(height() * 0.6, w * 0.6);
  return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void ViewfinderWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (frame_.isValid()) {
    const QImage image = frame_.toImage();
    if (!image.isNull()) {
      // Expanding keeps the aspect ratio and fills the widget; the offsets below go negative and
      // crop the overflow evenly on both sides.
      const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatioByExpanding);
      const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                         size);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, image);
    }
  }
  if (!scanning_) return;
  const QRectF window = scanWindow();
  QPainterPath outside;
  outside.addRect(rect());
  // Two rects in one path under the default odd-even fill leave the window as an undimmed hole.
  outside.addRect(window);
  p.fillPath(outside, ColorsApp::instance().black47);

  p.setRenderHint(QPainter::Antialiasing);
  // Corner marks of the window.
  QPen corner(Qt::white, 4);
  corner.setCapStyle(Qt::SquareCap);
  p.setPen(corner);
  // Corner arms are 28 pixels long unless the window is shorter than 112 pixels.
  const qreal c = qMin<qreal>(28, window.height() / 4);
  const QPointF tl = window.topLeft(), tr = window.topRight();
  const QPointF bl = window.bottomLeft(), br = window.bottomRight();
  p.drawPolyline(QPolygonF{tl + QPointF(0, c), tl, tl + QPointF(c, 0)});
  p.drawPolyline(QPolygonF{tr - QPointF(c, 0), tr, tr + QPointF(0, c)});
  p.drawPolyline(QPolygonF{bl - QPointF(0, c), bl, bl + QPointF(c, 0)});
  p.drawPolyline(QPolygonF{br - QPointF(c, 0), br, br - QPointF(0, c)});

  // Inset 4 pixels top and bottom: line_ 0 puts the line at top + 4, and line_ 1 puts it at bottom
  // - 4.
  const qreal y = window.top() + 4 + line_ * (window.height() - 8);
  p.setPen(QPen(scanLineColor(), 2));
  p.drawLine(QPointF(window.left() + 6, y), QPointF(window.right() - 6, y));
}
