#pragma once

#include <QObject>

// A request to stop long work (the photo loop, a download in progress). The owner of the work's
// screen holds it and cancels it when the representative gives up or the screen goes; the work
// checks it between steps and may abort what is in flight when `cancelled` is emitted. Work that
// holds it through a QPointer treats a token that was destroyed as cancelled.
class CancelToken : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool isCancelled() const { return cancelled_; }
  // Idempotent: `cancelled` is emitted once.
  void cancel();

 signals:
  void cancelled();

 private:
  bool cancelled_ = false;
};
