#pragma once

#include <QColor>
#include <QVideoFrame>
#include <QWidget>

#include "theme/colors_app.h"

class QVariantAnimation;

// The camera's picture with the scanning window: the latest frame drawn to fit, the area outside
// the window dimmed, and a red line sweeping the window while the camera runs. Frames are
// converted only when painted, so a fast camera costs one conversion per repaint at most.
class ViewfinderWidget : public QWidget {
  Q_OBJECT
 public:
  static QColor scanLineColor() { return ColorsApp::instance().scanLine; }  // "#ff6666"

  explicit ViewfinderWidget(QWidget* parent = nullptr);

  void setFrame(const QVideoFrame& frame);
  // Sweeps the line (camera running) or stops it and drops the picture (no camera).
  void setScanning(bool scanning);
  bool isScanning() const { return scanning_; }
  // The scanning window inside the widget.
  QRectF scanWindow() const;
  // Where the line is, from 0 (top of the window) to 1 (bottom).
  qreal linePosition() const { return line_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVideoFrame frame_;
  QVariantAnimation* sweep_;
  qreal line_ = 0.5;
  bool scanning_ = false;
};
