#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

// The import's progress bar. It does not measure the import: it creeps forward by itself every
// 1.5 s and jumps to 100 % at the first tick after the import has finished (or after 20 ticks).
class LoadingCarregamento : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 1500;
  static constexpr int kMaxTicks = 20;

  explicit LoadingCarregamento(QWidget* parent = nullptr);

  void setFinalizou(bool finalizou) { finalizou_ = finalizou; }
  double progress() const { return progress_; }
  int ticks() const { return ticks_; }
  bool running() const { return timer_.isActive(); }
  QString percentText() const;
  // One tick of the timer (tests call it directly instead of waiting 1.5 s).
  void tick();
  // Source of the uniform random number in [0, 1) (tests make it fixed).
  void setRandom(std::function<double()> random) { random_ = std::move(random); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer timer_;
  std::function<double()> random_;
  double progress_ = 0.0;
  int ticks_ = 0;
  bool finalizou_ = false;
};
