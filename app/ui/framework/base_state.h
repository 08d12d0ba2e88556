#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "state/controller.h"

class Navigator;

// The common base of every screen: the loader-open flag that pairs the loader's show and hide,
// the banners, and onReady() once the first frame has been drawn.
class BasePage : public QWidget {
  Q_OBJECT
 public:
  explicit BasePage(QWidget* parent = nullptr);
  ~BasePage() override;

  void showLoader();
  void hideLoader();
  bool loaderOpen() const { return loaderOpen_; }

  void showError(const QString& text);
  void showInfo(const QString& text);
  void showSuccess(const QString& text);

  Navigator* navigator() const;
  bool ready() const { return ready_; }

  // Runs work started from a click, a signal or a timer, which has no awaiter to hand a failure
  // to: a failure is logged under `contexto` and, when `mensagem` is given and the screen is
  // still there, shown as the error banner. The controllers catch their own failures; this is
  // the screen's last line, so that nothing a coroutine throws is lost silently.
  void guarded(QCoro::Task<void> trabalho, const QString& contexto, const QString& mensagem = {});

  // Called by the navigator when the screen is on top again after the screens above it left,
  // whatever opened them.
  void becameTopAgain();

 signals:
  // After onReady() has run (tests wait on it).
  void readied();
  // After onTopAgain() has run.
  void toppedAgain();

 protected:
  // Runs once, after the first frame of the screen has been drawn.
  virtual void onReady() {}
  // Runs each time the screen is on top again. A screen whose data another screen can change
  // loads it again here: a screen opened by anyone (a dialog's list, a pushed detail) may have
  // changed or removed what this one shows.
  virtual void onTopAgain() {}
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void firstFrameDrawn();

  bool loaderOpen_ = false;
  bool watchingPaint_ = false;
  bool readyScheduled_ = false;
  bool ready_ = false;
};

// A screen with a controller of type C. The route's router builds the controller (holding the
// repository built for this visit) and hands it to the screen, which owns it: both end when the
// screen leaves the navigation stack. The state consumer (listener, rebuild condition, builder)
// is wired with consume().
template <class C>
class BaseState : public BasePage {
 public:
  using State = typename C::StateType;

  explicit BaseState(C* controller, QWidget* parent = nullptr)
      : BasePage(parent), controller_(controller) {
    Q_ASSERT(controller_);
    controller_->setParent(this);
  }

  C& controller() const { return *controller_; }

 protected:
  // Listener for every published record; the builder runs now with the current record and
  // then for each record whose status the rebuild condition accepts.
  // The usual answer to a published record: the loader while loading, the error banner with
  // the record's message on an error, no loader otherwise.
  void followStatus(const State& s) {
    using Status = decltype(s.status);
    if (s.status == Status::loading) {
      showLoader();
      return;
    }
    hideLoader();
    if (s.status == Status::error) showError(s.errorMessage.value_or(QString()));
  }

  void consume(std::function<void(const State&)> listener,
               std::function<bool(const State&)> buildWhen,
               std::function<void(const State&)> builder) {
    QObject::connect(controller_, &ControllerBase::stateChanged, this,
                     [this, listener, buildWhen, builder] {
                       const State s = controller_->state();
                       if (listener) listener(s);
                       if (builder && buildWhen && buildWhen(s)) builder(s);
                     });
    if (builder) builder(controller_->state());
  }

 private:
  C* controller_;
};
