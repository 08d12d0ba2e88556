#pragma once

#include <QObject>
#include <QString>
#include <utility>

// Non-template base so that pages can connect to any controller's signal, and the plumbing every
// controller shares for its failures.
class ControllerBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Inside a catch block: one line in the diagnostic log, `what` and the description of the
  // failure being handled (the Portuguese message of the application's own exceptions, what()
  // of the others, nothing for anything else). Static: a coroutine whose controller is gone
  // still logs why it stopped.
  static void logCaught(const QString& what);
  // The description logCaught writes.
  static QString caughtDescription();

 signals:
  // A new state record was published; read it with state().
  void stateChanged();
};

// A screen controller owns one immutable state record and publishes a new one per step.
// A record equal to the current one (operator== compares the record's props) is dropped,
// except the very first record published.
//
// Every state record has a `status` whose enumeration holds `error`, and an optional
// `errorMessage` (the banner's text), both in its Changes: the failure steps below rely on that.
// An operation that fails ends like this:
//
//   } catch (...) {
//     logCaught(kErro);
//   }
//   if (self) publishError(kErro);
template <class State>
class Controller : public ControllerBase {
 public:
  using StateType = State;
  using Status = decltype(State::status);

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

  // Publishes `error` with the banner's `message`; the rest of the record stays.
  void publishError(const QString& message) {
    typename State::Changes changes{};
    changes.status = Status::error;
    changes.errorMessage = message;
    emitState(state_.copyWith(changes));
  }
  // Inside a catch block: logCaught(what), then publishError(message).
  void failCaught(const QString& what, const QString& message) {
    logCaught(what);
    publishError(message);
  }

 private:
  State state_;
  bool published_ = false;
};
