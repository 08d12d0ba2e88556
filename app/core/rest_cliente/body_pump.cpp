#include "rest_cliente/body_pump.h"

#include <QNetworkRequest>

BodyPump::BodyPump(QNetworkReply* reply, qint64 maxBytes)
    : QObject(reply), reply_(reply), maxBytes_(maxBytes) {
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
    if (length < (qint64(1) << 31)) body_.reserve(length);
  });
}

void BodyPump::overflowNow() {
  if (overflowed_) return;
  overflowed_ = true;
  body_ = QByteArray();
  emit overflow();
}

qint64 BodyPump::readSlice() {
  if (overflowed_) return 0;
  const qint64 n = qMin(reply_->bytesAvailable(), kSlice);
  if (n <= 0) return 0;
  if (maxBytes_ > 0 && body_.size() + n > maxBytes_) {
    overflowNow();
    return 0;
  }
  const qsizetype old = body_.size();
  body_.resize(old + n);
  const qint64 got = reply_->read(body_.data() + old, n);
  body_.resize(old + qMax<qint64>(0, got));
  return qMax<qint64>(0, got);
}

void BodyPump::pump() {
  scheduled_ = false;
  readSlice();
  if (!overflowed_ && reply_->bytesAvailable() > 0 && !scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &BodyPump::pump, Qt::QueuedConnection);
  }
}
