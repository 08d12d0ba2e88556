/*
 * Sets the flag once and emits `cancelled` only on the first call.
 */
#include "util/cancel_token.h"

void CancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  emit cancelled();
}
