#pragma once

#include <QObject>
#include <utility>

// Non-template base so that pages can connect to any controller's signal.
class ControllerBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 signals:
  // A new state record was published; read it with state().
  void stateChanged();
};

// A screen controller owns one immutable state record and publishes a new one per step.
// A record equal to the current one (operator== compares the record's props) is dropped,
// except the very first record published.
template <class State>
class Controller : public ControllerBase {
 public:
  using StateType = State;

  explicit Controller(State initial, QObject* parent = nullptr)
      : ControllerBase(parent), state_(std::move(initial)) {}

  const State& state() const { return state_; }

 protected:
  void emitState(State next) {
    if (published_ && next == state_) return;
    published_ = true;
    state_ = std::move(next);
    emit stateChanged();
  }
  // Changes the current record without publishing it: a field the screen sets for itself, which
  // the next published record carries.
  void setStateQuietly(State next) { state_ = std::move(next); }

 private:
  State state_;
  bool published_ = false;
};
