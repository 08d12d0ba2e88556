#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <optional>

#include "scanner/codigo_lido.h"

class QVideoFrame;

// Decodes camera frames on a worker thread, at most one at a time and at most one every
// `minInterval` milliseconds: a camera sends 30 frames a second, and decoding each of them would
// only queue work while the window's thread stays free to draw the picture. Frames that arrive
// while a decode is running or too soon after the last one are dropped, not queued.
class FrameDecoder : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultMinIntervalMs = 150;

  explicit FrameDecoder(QObject* parent = nullptr);
  // Waits for a decode still running (a fraction of a second at most); its result is dropped.
  ~FrameDecoder() override;

  void setMinInterval(int ms) { minIntervalMs_ = ms; }
  bool busy() const { return busy_; }

  // Starts decoding `frame` unless one is running or the last started too recently; answers
  // whether it was taken. The result comes as `decoded` on this object's thread.
  bool submit(const QVideoFrame& frame);

 signals:
  void decoded(const CodigoLido& codigo);

 private:
  QThreadPool pool_;
  QFutureWatcher<std::optional<CodigoLido>> watcher_;
  QElapsedTimer lastStart_;
  int minIntervalMs_ = kDefaultMinIntervalMs;
  bool busy_ = false;
};
