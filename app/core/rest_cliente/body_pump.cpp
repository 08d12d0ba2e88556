#include "rest_cliente/body_pump.h"

#include <QNetworkRequest>

BodyPump::BodyPump(QNetworkReply* reply) : QObject(reply), reply_(reply) {
  connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length > 0 && length < (qint64(1) << 31)) body_.reserve(length);
  });
}

qint64 BodyPump::readSlice() {
  const qint64 n = qMin(reply_->bytesAvailable(), kSlice);
  if (n <= 0) return 0;
  const qsizetype old = body_.size();
  body_.resize(old + n);
  const qint64 got = reply_->read(body_.data() + old, n);
  body_.resize(old + qMax<qint64>(0, got));
  return qMax<qint64>(0, got);
}

void BodyPump::pump() {
  scheduled_ = false;
  readSlice();
  if (reply_->bytesAvailable() > 0 && !scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &BodyPump::pump, Qt::QueuedConnection);
  }
}
