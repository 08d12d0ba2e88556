#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QIODevice;

// Collects a reply's body a slice at a time on the reply's thread: into memory, or written on to
// a sink (the file of a large answer) so that the memory taken stays one slice whatever the
// answer's size. Each readyRead takes at most one slice and, when more is waiting, asks for
// another turn of the event loop, so a large download never holds its thread for a long copy.
// Lives as a child of the reply.
class BodyPump : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kSlice = 1024 * 1024;

  // `maxBytes` (0: no limit): a body that would grow past it is not read further; stopped() is
  // emitted once instead. `sink` (may be null: the body is kept in memory) must stay open and
  // is written only from the reply's thread.
  explicit BodyPump(QNetworkReply* reply, qint64 maxBytes = 0, QIODevice* sink = nullptr);

  // Takes up to one slice of what the reply holds; answers the number of bytes taken.
  qint64 readSlice();
  // The body kept in memory (nothing when it went to a sink).
  QByteArray take() { return std::move(body_); }
  // Bytes of the body received so far.
  qint64 received() const { return received_; }
  bool overflowed() const { return overflowed_; }
  // Whether the sink refused a write (a full disk): the body is incomplete.
  bool sinkFailed() const { return !sinkError_.isEmpty(); }
  QString sinkError() const { return sinkError_; }
  bool stoppedEarly() const { return overflowed_ || sinkFailed(); }

 public slots:
  void pump();

 signals:
  // The body will not be taken further (past the limit, or the sink failed).
  void stopped();

 private:
  void overflowNow();

  QNetworkReply* reply_;
  qint64 maxBytes_;
  QIODevice* sink_;
  QByteArray body_;
  QByteArray slice_;  // the sink's bounce buffer
  qint64 received_ = 0;
  QString sinkError_;
  bool scheduled_ = false;
  bool overflowed_ = false;
};
