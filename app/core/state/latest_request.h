#pragma once

#include <QtGlobal>

// Searches that overlap answer in any order; only the newest one's rows may be shown. A
// controller takes a ticket before it asks and drops an answer whose ticket is no longer the
// newest:
//   const auto ticket = latest_.next();
//   RowTable rows = co_await ...;
//   if (!self || !latest_.isNewest(ticket)) co_return;
class LatestRequest {
 public:
  quint64 next() { return ++newest_; }
  bool isNewest(quint64 ticket) const { return ticket == newest_; }

 private:
  quint64 newest_ = 0;
};
