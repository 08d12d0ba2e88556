#include "fotos/foto_downloader.h"

#include <qcoro/qcoronetworkreply.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <memory>

#include "rest_cliente/api_client.h"
#include "util/diagnostic_log.h"
#include "util/private_files.h"

namespace {

// Why a transfer was stopped before its natural end (or nothing).
enum class Stop { none, html, tooBig, writeFailed, httpStatus, deadline, cancelled };

// What the reply's signal handlers and the coroutine share. The handlers only record and ask
// for an abort; the coroutine decides once the reply has finished.
struct Transfer {
  QString localPath;
  qint64 maxBytes = 0;
  std::unique_ptr<QSaveFile> file;
  qint64 received = 0;
  bool sawBody = false;
  Stop stop = Stop::none;
};

// Aborts on the next turn of the event loop, not inside the reply's own signal: the awaiting
// coroutine resumes in `finished`, and it must not run the next request from within a
// `readyRead` handler that is still on the stack.
void halt(QNetworkReply* reply, Transfer& t, Stop why) {
  if (t.stop != Stop::none) return;
  t.stop = why;
  QTimer::singleShot(0, reply, [reply] {
    if (!reply->isFinished()) reply->abort();
  });
}

// Takes what the reply holds: the first byte decides whether this is a picture at all; a
// picture goes straight to the temporary file, every write checked.
void consume(QNetworkReply* reply, Transfer& t) {
  while (t.stop == Stop::none && reply->bytesAvailable() > 0) {
    const QByteArray chunk = reply->read(64 * 1024);
    if (chunk.isEmpty()) break;
    t.received += chunk.size();
    if (t.received > t.maxBytes) return halt(reply, t, Stop::tooBig);
    if (!t.sawBody) {
      t.sawBody = true;
      // A page ("<!DOCTYPE", "<html>") where a picture was asked for: the photo stays as it was.
      if (chunk.at(0) == '<') return halt(reply, t, Stop::html);
      t.file = std::make_unique<QSaveFile>(t.localPath);
      // Private, and unbuffered so that a write the disk refuses is seen here (not lost inside
      // commit()); QSaveFile would give a new file the umask's permissions.
      if (!PrivateFiles::openReplacement(*t.file)) return halt(reply, t, Stop::writeFailed);
    }
    if (t.file->write(chunk) != chunk.size()) return halt(reply, t, Stop::writeFailed);
  }
}

// A connection dropped midway is sometimes reported as a normal end; the declared length tells.
bool incomplete(QNetworkReply* reply, qint64 received) {
  const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return false;
  bool ok = false;
  const qint64 declared = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
  return ok && declared != received;
}

}  // namespace

struct FotoDownloader::Attempt {
  FotoDownloadResult result = FotoDownloadResult::falhou;
  QString reason;  // Portuguese, for the log; never Qt's text (it holds the address)
};

FotoDownloader::FotoDownloader(QObject* parent) : QObject(parent), manager_(this) {
  ApiClient::prepareManager(manager_);
}

FotoDownloader* FotoDownloader::instance() {
  static QPointer<FotoDownloader> shared;
  if (!shared) shared = new FotoDownloader(QCoreApplication::instance());
  return shared;
}

QUrl FotoDownloader::pngAddress(const QUrl& remote) {
  const QString path = remote.path();
  if (!path.endsWith(QStringLiteral(".jpg"))) return {};
  QUrl png = remote;
  png.setPath(path.left(path.size() - 4) + QStringLiteral(".png"));
  return png;
}

QCoro::Task<FotoDownloadResult> FotoDownloader::downloadAndSave(QUrl remote, QString localPath,
                                                                QPointer<CancelToken> cancel) {
  const QString name = QFileInfo(localPath).fileName();
  const bool hadToken = !cancel.isNull();
  try {
    Attempt attempt = co_await fetch(remote, localPath, cancel, hadToken);
    if (attempt.result == FotoDownloadResult::falhou) {
      const QUrl png = pngAddress(remote);
      if (png.isValid()) {
        const QString first = attempt.reason;
        attempt = co_await fetch(png, localPath, cancel, hadToken);
        attempt.reason = QStringLiteral("%1; como .png: %2").arg(first, attempt.reason);
      }
    }
    if (attempt.result != FotoDownloadResult::gravada)
      DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(name), attempt.reason);
    co_return attempt.result;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(name),
                        QString::fromUtf8(e.what()));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Foto não baixada (%1)").arg(name));
  }
  co_return FotoDownloadResult::falhou;
}

QCoro::Task<FotoDownloader::Attempt> FotoDownloader::fetch(QUrl remote, QString localPath,
                                                           QPointer<CancelToken> cancel,
                                                           bool hadToken) {
  if (hadToken && (!cancel || cancel->isCancelled()))
    co_return Attempt{FotoDownloadResult::cancelada, QStringLiteral("cancelada")};
  if (!remote.isValid() || (remote.scheme() != u"http" && remote.scheme() != u"https"))
    co_return Attempt{FotoDownloadResult::falhou, QStringLiteral("endereço inválido")};

  // Credentials in the address (the session's photo base) would be offered to any server that
  // asks for them.
  remote.setUserInfo({});
  QNetworkRequest request(remote);
  // The body of a redirect is the answer; following it would fetch something else.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // The photo server sets no state worth keeping between requests.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  // Qt's transfer time-out measures silence and ends the reply as cancelled.
  request.setTransferTimeout(limits_.idleMs);

  auto t = std::make_shared<Transfer>();
  t->localPath = localPath;
  t->maxBytes = limits_.maxBytes;
  QNetworkReply* reply = manager_.get(request);
  QPointer<QNetworkReply> guard(reply);

  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, t] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) return halt(reply, *t, Stop::httpStatus);
    bool ok = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && declared > t->maxBytes) halt(reply, *t, Stop::tooBig);
  });
  QObject::connect(reply, &QIODevice::readyRead, reply, [reply, t] { consume(reply, *t); });
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply,
                   [reply, t] { halt(reply, *t, Stop::deadline); });
  deadline->start(limits_.totalMs);
  if (cancel) {
    QObject::connect(cancel, &CancelToken::cancelled, reply,
                     [reply, t] { halt(reply, *t, Stop::cancelled); });
    QObject::connect(cancel, &QObject::destroyed, reply,
                     [reply, t] { halt(reply, *t, Stop::cancelled); });
  }

  co_await reply;
  if (!guard) co_return Attempt{FotoDownloadResult::falhou, QStringLiteral("resposta perdida")};
  if (t->stop == Stop::none) consume(reply, *t);  // what arrived with the end of the answer

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  const bool truncated = incomplete(reply, t->received);
  reply->deleteLater();

  Attempt out{FotoDownloadResult::falhou, {}};
  switch (t->stop) {
    case Stop::html:
      out = {FotoDownloadResult::html, QStringLiteral("o servidor respondeu uma página")};
      break;
    case Stop::tooBig:
      out.reason = QStringLiteral("arquivo acima de %1 bytes").arg(limits_.maxBytes);
      break;
    case Stop::writeFailed:
      out.reason = QStringLiteral("não foi possível gravar o arquivo");
      break;
    case Stop::httpStatus:
      out.reason = QStringLiteral("HTTP %1").arg(status);
      break;
    case Stop::deadline:
      out.reason = QStringLiteral("tempo total excedido");
      break;
    case Stop::cancelled:
      out = {FotoDownloadResult::cancelada, QStringLiteral("cancelada")};
      break;
    case Stop::none:
      if (error == QNetworkReply::OperationCanceledError)
        out.reason = QStringLiteral("tempo excedido");
      else if (error != QNetworkReply::NoError || status == 0 || truncated)
        out.reason = QStringLiteral("conexão interrompida");
      else if (!t->sawBody)
        out = {FotoDownloadResult::vazia, QStringLiteral("resposta vazia")};
      else if (!PrivateFiles::commitReplacement(*t->file))
        out.reason = QStringLiteral("não foi possível gravar o arquivo");
      else
        out = {FotoDownloadResult::gravada, {}};
      break;
  }
  // Whatever was not committed is dropped with its temporary file; the old photo stays.
  if (t->file && out.result != FotoDownloadResult::gravada) t->file->cancelWriting();
  t->file.reset();
  co_return out;
}
