/*
 * A label that refits its font from base_ each time the text is set through setFitText() or the
 * label is resized. A plain setText() does not refit.
 */
#include "widgets/fit_label.h"

#include <QFontMetrics>

FitLabel::FitLabel(const QFont& font, QWidget* parent, int minPixelSize)
    : QLabel(parent), base_(font), minPixelSize_(minPixelSize) {
  // A font given in points has no pixel size, so it starts at 14 px. fit() works in whole pixel
  // sizes.
  if (base_.pixelSize() <= 0) base_.setPixelSize(14);
  setFont(base_);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setMinimumHeight(QFontMetrics(base_).height());
}

void FitLabel::setFitText(const QString& text) {
  setText(text);
  fit();
}

QSize FitLabel::minimumSizeHint() const {
  return {0, QFontMetrics(base_).height()};
}

void FitLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void FitLabel::fit() {
  const int room = contentsRect().width();
  QFont f = base_;
  // With no width yet, before the first layout, the base size is kept.
  if (room > 0) {
    // The size drops one pixel at a time: from 14 px to a floor of 8 takes at most six steps. Text
    // still too wide at the floor stays at the floor.
    while (f.pixelSize() > minPixelSize_ && QFontMetrics(f).horizontalAdvance(text()) > room)
      f.setPixelSize(f.pixelSize() - 1);
  }
  if (f != font()) setFont(f);
}
