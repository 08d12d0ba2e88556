#include "state/search_debouncer.h"

SearchDebouncer::SearchDebouncer(QObject* parent, int quietMs) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(quietMs);
  connect(&timer_, &QTimer::timeout, this, [this] { emit search(pending_); });
}

void SearchDebouncer::add(const QString& text) {
  // distinct first: a repeated text neither restarts the wait nor searches again
  if (last_ && *last_ == text) return;
  last_ = text;
  pending_ = text;
  timer_.start();
}
