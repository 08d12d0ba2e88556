#pragma once

#include <unistd.h>

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>

// Catches what the program writes to standard output (the diagnostic log) while it lives, so a
// test can read the lines; on destruction the caught text is passed on to the real output.
class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    if (!file_.open()) return;
    saved_ = ::dup(::fileno(stdout));
    if (saved_ >= 0) ::dup2(file_.handle(), ::fileno(stdout));
  }
  ~StdoutCapture() {
    const QByteArray caught = stop();
    std::fwrite(caught.constData(), 1, size_t(caught.size()), stdout);
    std::fflush(stdout);
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Everything written so far.
  QString text() {
    std::fflush(stdout);
    QFile copy(file_.fileName());
    return copy.open(QIODevice::ReadOnly) ? QString::fromUtf8(copy.readAll()) : QString();
  }

 private:
  QByteArray stop() {
    if (saved_ < 0) return {};
    std::fflush(stdout);
    ::dup2(saved_, ::fileno(stdout));
    ::close(saved_);
    saved_ = -1;
    QFile copy(file_.fileName());
    return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
  }

  QTemporaryFile file_;
  int saved_ = -1;
};
