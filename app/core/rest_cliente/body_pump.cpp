/*
 * Collects a reply's body through readSlice: pump() takes one slice, then queues itself again on
 * the event loop while bytes remain. The constructor's declared-length check and each read share
 * overflowNow(), which drops the kept body and emits stopped() only once.
 */
#include "rest_cliente/body_pump.h"

#include <QIODevice>
#include <QNetworkRequest>

BodyPump::BodyPump(QNetworkReply* reply, qint64 maxBytes, QIODevice* sink)
    : QObject(reply), reply_(reply), maxBytes_(maxBytes), sink_(sink) {
  connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
    bool ok = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!ok || length <= 0) return;
    // A declared length past the limit is refused before a byte of it is read (and before
    // memory is reserved for it).
    if (maxBytes_ > 0 && length > maxBytes_) {
      overflowNow();
      return;
    }
    // Only a memory body below 2^31 bytes is reserved up front; a sink needs just the slice
    // buffer.
    if (!sink_ && length < (qint64(1) << 31)) body_.reserve(length);
  });
}

void BodyPump::overflowNow() {
  if (overflowed_) return;
  overflowed_ = true;
  body_ = QByteArray();
  emit stopped();
}

qint64 BodyPump::readSlice() {
  if (stoppedEarly()) return 0;
  const qint64 n = qMin(reply_->bytesAvailable(), kSlice);
  if (n <= 0) return 0;
  // Checked before reading: with a 4 MB limit, 3.5 MB received and 1 MB waiting, nothing more is
  // copied.
  if (maxBytes_ > 0 && received_ + n > maxBytes_) {
    overflowNow();
    return 0;
  }
  if (sink_) {
    if (slice_.size() < kSlice) slice_.resize(kSlice);
    const qint64 got = qMax<qint64>(0, reply_->read(slice_.data(), n));
    received_ += got;
    if (got > 0 && sink_->write(slice_.constData(), got) != got) {
      sinkError_ = sink_->errorString().isEmpty() ? QStringLiteral("escrita recusada")
                                                  : sink_->errorString();
      emit stopped();
    }
    return got;
  }
  const qsizetype old = body_.size();
  body_.resize(old + n);
  const qint64 got = qMax<qint64>(0, reply_->read(body_.data() + old, n));
  // Shrinks to what read actually gave, which may be less than asked.
  body_.resize(old + got);
  received_ += got;
  return got;
}

void BodyPump::pump() {
  scheduled_ = false;
  readSlice();
  if (!stoppedEarly() && reply_->bytesAvailable() > 0 && !scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &BodyPump::pump, Qt::QueuedConnection);
  }
}
