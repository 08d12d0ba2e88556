/*
 * Implements the import bar. The constructor starts a repeating timer at once, and each tick moves
 * the progress on and repaints. paintEvent draws a grey track, a green fill clamped to [0, 1] and
 * the floored percentage below it.
 */
#include "pages/home/widgets/loading_carregamento.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

#include "theme/colors_app.h"
#include "theme/text_styles.h"

LoadingCarregamento::LoadingCarregamento(QWidget* parent) : QWidget(parent) {
  setObjectName("loading_carregamento");
  setFixedHeight(40);
  setMinimumWidth(120);
  random_ = [] { return QRandomGenerator::global()->generateDouble(); };
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &LoadingCarregamento::tick);
  timer_.start();
}

void LoadingCarregamento::tick() {
  if (ticks_ < kMaxTicks && !finalizou_) {
    ++ticks_;
    // Each tick adds from 0.03 up to just under 0.05, so 20 ticks leave progress between 0.6 and
    // just under 1.0 before the forced jump.
    progress_ += random_() * 0.02 + 0.03;
  } else {
    // This runs on the tick after the 20th, or on the first tick after setFinalizou(true). It pins
    // progress at exactly 1.0 and stops the timer.
    progress_ = 1.0;
    timer_.stop();
  }
  update();
}

QString LoadingCarregamento::percentText() const {
  // Flooring means only a full bar reads 100 %: 0.999 shows 99 %, and 1.0 shows 100 %.
  return QString::number(static_cast<int>(std::floor(progress_ * 100.0))) + "%";
}

void LoadingCarregamento::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(0, 2, width(), 12);
  p.setPen(Qt::NoPen);
  p.setBrush(ColorsApp::instance().grey500);
  p.drawRoundedRect(bar, 4, 4);
  p.setBrush(ColorsApp::instance().greenAccent);  // green accent
  p.drawRoundedRect(
      QRectF(bar.left(), bar.top(), bar.width() * qBound(0.0, progress_, 1.0), bar.height()), 4, 4);
  p.setPen(Qt::white);
  p.setFont(TextStyles::textBold(14));
  p.drawText(QRectF(0, 16, width(), 24), Qt::AlignCenter, percentText());
}
