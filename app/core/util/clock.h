#pragma once

#include <QDateTime>
#include <functional>

// The local date and time as the application sees it; tests move it.
class Clock {
 public:
  static QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
  static void setSourceForTests(std::function<QDateTime()> s) { source() = std::move(s); }

 private:
  static std::function<QDateTime()>& source() {
    static std::function<QDateTime()> s;
    return s;
  }
};
