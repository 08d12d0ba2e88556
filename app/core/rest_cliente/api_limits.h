#pragma once

#include <QtGlobal>

// How far one request may go besides the inactivity time-out: the largest answer body it takes
// and the longest it may take from start to end. Past either, the request ends as a failure and
// what arrived is dropped, so an answer that never ends can neither fill the memory nor keep the
// screen waiting. 0 means no limit.
struct ApiLimits {
  qint64 maxBodyBytes = 0;
  int deadlineMs = 0;

  // Answers of a few kilobytes (login, stock, postal code, order number, order upload): far more
  // than any real one, little enough to read at once.
  static constexpr ApiLimits small() { return {4 * 1024 * 1024, 60'000}; }
  // The data import: hundreds of thousands of rows (500,000 rows are about 50 MB), over a slow
  // line.
  static constexpr ApiLimits large() { return {qint64(512) << 20, 30 * 60'000}; }
};
