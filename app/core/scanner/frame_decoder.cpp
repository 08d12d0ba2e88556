/*
 * Runs each accepted frame on a one-thread pool; the watcher's finished handler clears busy_ and
 * emits `decoded` only when a code was found.
 */
#include "scanner/frame_decoder.h"

#include <QVideoFrame>
#include <QtConcurrent/QtConcurrentRun>

#include "scanner/code_decoder.h"

FrameDecoder::FrameDecoder(QObject* parent) : QObject(parent) {
  pool_.setMaxThreadCount(1);
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    busy_ = false;
    const std::optional<CodigoLido> codigo = watcher_.result();
    if (codigo) emit decoded(*codigo);
  });
}

FrameDecoder::~FrameDecoder() {
  // Disconnected first so a decode that ends during teardown emits nothing.
  watcher_.disconnect(this);
  pool_.waitForDone();
}

bool FrameDecoder::submit(const QVideoFrame& frame) {
  if (busy_ || !frame.isValid()) return false;
  // The interval counts from the previous start, not its end.
  if (lastStart_.isValid() && lastStart_.elapsed() < minIntervalMs_) return false;
  busy_ = true;
  lastStart_.start();
  watcher_.setFuture(
      QtConcurrent::run(&pool_, [frame] { return CodeDecoder::decodeFrame(frame); }));
  return true;
}
