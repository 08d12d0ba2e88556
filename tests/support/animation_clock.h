#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>

// A hand-turned clock for Qt animations: while it lives, every QAbstractAnimation of the
// process advances only when the test calls advanceBy(), so timelines are checked at exact
// moments without waiting or sleeping.
class AnimationClock : public QAnimationDriver {
 public:
  AnimationClock() { install(); }
  ~AnimationClock() override { uninstall(); }

  qint64 elapsed() const override { return now_ - startedAt_; }

  // Moves the clock forward in frames of at most 16 ms, delivering queued events between frames
  // (animations register with the clock through queued calls).
  void advanceBy(int ms) {
    QCoreApplication::processEvents();
    // A frame at the current time first, so animations started since the last call begin
    // counting now rather than one frame late.
    advance();
    const qint64 target = now_ + ms;
    while (now_ < target) {
      now_ = std::min<qint64>(now_ + 16, target);
      advance();
      QCoreApplication::processEvents();
    }
  }
  qint64 now() const { return now_; }

 protected:
  void start() override {
    startedAt_ = now_;
    QAnimationDriver::start();
  }

 private:
  qint64 now_ = 0;
  qint64 startedAt_ = 0;
};
