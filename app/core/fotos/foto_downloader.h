#pragma once

#include <qcoro/qcorotask.h>

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "util/cancel_token.h"

class QNetworkReply;

// How a photo download ended. Only `gravada` changed the local file.
enum class FotoDownloadResult {
  gravada,    // the body was written to the local file
  falhou,     // both addresses failed (status, connection, time-out, size, disk)
  html,       // the server answered a page instead of a picture: nothing written
  vazia,      // the server answered without a body: nothing written
  cancelada,  // the caller gave up: nothing written
};

// The client of the company's photo web server: one GET per photo with a network manager of its
// own (not the company server's client, which has a base address and other time-outs). Redirects
// are not followed: the body of a 3xx answer is the photo. The body is streamed into a temporary
// file beside the photo and renamed over it only when the whole answer arrived, so a download
// that fails halfway never damages the photo stored before. Photo files are private to the user.
class FotoDownloader : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    int idleMs = 30'000;                 // the longest silence of the server
    int totalMs = 120'000;               // the whole request, however steadily it trickles
    qint64 maxBytes = 20 * 1024 * 1024;  // a product photo is far smaller
  };

  explicit FotoDownloader(QObject* parent = nullptr);

  // The one the photo store's free operations use; it lives as long as the application object.
  static FotoDownloader* instance();

  void setLimits(const Limits& limits) { limits_ = limits; }
  Limits limits() const { return limits_; }

  // Fetches `remote` into `localPath`; when that request fails and the address ends in ".jpg",
  // asks once more for the same name ending in ".png" (the content is still stored under
  // `localPath`). Never throws: every failure is logged and answered.
  QCoro::Task<FotoDownloadResult> downloadAndSave(QUrl remote, QString localPath,
                                                  QPointer<CancelToken> cancel = {});

  // The address asked for after a failure: the last path segment's ".jpg" becomes ".png"
  // (host, folders and query are left alone). Empty when the path does not end in ".jpg".
  static QUrl pngAddress(const QUrl& remote);

 private:
  struct Attempt;
  QCoro::Task<Attempt> fetch(QUrl remote, QString localPath, QPointer<CancelToken> cancel,
                             bool hadToken);

  QNetworkAccessManager manager_;
  Limits limits_;
};
