#pragma once

#include <QDateTime>
#include <functional>

// The local date and time as the application sees it; tests move it.
namespace Clock {

namespace detail {
inline std::function<QDateTime()>& source() {
  static std::function<QDateTime()> s;
  return s;
}
}  // namespace detail

inline QDateTime now() {
  return detail::source() ? detail::source()() : QDateTime::currentDateTime();
}
inline void setSourceForTests(std::function<QDateTime()> s) {
  detail::source() = std::move(s);
}

}  // namespace Clock
