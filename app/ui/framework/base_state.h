#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "state/controller.h"
#include "state/scope.h"

class Navigator;

// The common base of every screen: the loader-open flag that pairs the loader's show and hide,
// the banners, and onReady() once the first frame has been drawn. The screen owns its route
// scope, and so the repository and controller built for this visit.
class BasePage : public QWidget {
  Q_OBJECT
 public:
  explicit BasePage(std::unique_ptr<Scope> scope, QWidget* parent = nullptr);
  ~BasePage() override;

  void showLoader();
  void hideLoader();
  bool loaderOpen() const { return loaderOpen_; }

  void showError(const QString& text);
  void showInfo(const QString& text);
  void showSuccess(const QString& text);

  Navigator* navigator() const;
  Scope& scope() { return *scope_; }
  bool ready() const { return ready_; }

 signals:
  // After onReady() has run (tests wait on it).
  void readied();

 protected:
  // Runs once, after the first frame of the screen has been drawn.
  virtual void onReady() {}
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void firstFrameDrawn();

  std::unique_ptr<Scope> scope_;
  bool loaderOpen_ = false;
  bool watchingPaint_ = false;
  bool readyScheduled_ = false;
  bool ready_ = false;
};

// A screen with a controller of type C, looked up once in the screen's scope. The state consumer
// (listener, rebuild condition, builder) is wired with consume().
template <class C>
class BaseState : public BasePage {
 public:
  using State = typename C::StateType;

  explicit BaseState(std::unique_ptr<Scope> scope, QWidget* parent = nullptr)
      : BasePage(std::move(scope), parent), controller_(this->scope().template get<C>()) {}

  C& controller() const { return *controller_; }

 protected:
  // Listener for every published record; the builder runs now with the current record and
  // then for each record whose status the rebuild condition accepts.
  void consume(std::function<void(const State&)> listener,
               std::function<bool(const State&)> buildWhen,
               std::function<void(const State&)> builder) {
    QObject::connect(controller_.get(), &ControllerBase::stateChanged, this,
                     [this, listener, buildWhen, builder] {
                       const State s = controller_->state();
                       if (listener) listener(s);
                       if (builder && buildWhen && buildWhen(s)) builder(s);
                     });
    if (builder) builder(controller_->state());
  }

 private:
  std::shared_ptr<C> controller_;
};
