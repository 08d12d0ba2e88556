#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>

// Collects a reply's body a slice at a time on the reply's thread. Each readyRead copies at most
// one slice and, when more is waiting, asks for another turn of the event loop, so a large
// download never holds the window's thread for a long copy. Lives as a child of the reply.
class BodyPump : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kSlice = 1024 * 1024;

  // `maxBytes` (0: no limit): a body that would grow past it is not read further; overflow()
  // is emitted once instead.
  explicit BodyPump(QNetworkReply* reply, qint64 maxBytes = 0);

  // Copies up to one slice of what the reply holds; answers the number of bytes copied.
  qint64 readSlice();
  QByteArray take() { return std::move(body_); }
  bool overflowed() const { return overflowed_; }

 public slots:
  void pump();

 signals:
  void overflow();

 private:
  void overflowNow();

  QNetworkReply* reply_;
  qint64 maxBytes_;
  QByteArray body_;
  bool scheduled_ = false;
  bool overflowed_ = false;
};
