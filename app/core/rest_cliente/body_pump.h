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

  explicit BodyPump(QNetworkReply* reply);

  // Copies up to one slice of what the reply holds; answers the number of bytes copied.
  qint64 readSlice();
  QByteArray take() { return std::move(body_); }

 public slots:
  void pump();

 private:
  QNetworkReply* reply_;
  QByteArray body_;
  bool scheduled_ = false;
};
