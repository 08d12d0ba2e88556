#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>

// Everything written to standard output (the diagnostic log) while this object lives, for tests
// that check what reached the log and what did not.
class CapturedStdout {
 public:
  CapturedStdout() {
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(file_), STDOUT_FILENO);
  }
  ~CapturedStdout() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    std::fclose(file_);
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  QString text() const {
    std::fflush(stdout);
    QByteArray out;
    std::rewind(file_);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, qsizetype(n));
    std::fseek(file_, 0, SEEK_END);
    return QString::fromUtf8(out);
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};
