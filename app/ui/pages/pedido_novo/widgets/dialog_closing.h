#pragma once

#include <qcoro/qcorotask.h>

class ContentDialog;

// Awaiting a ContentDialog until it closes, whatever closed it (its window going first too).
namespace DialogClosing {

// Completes once `dialog` has closed (at once for a null dialog).
QCoro::Task<void> waitFor(ContentDialog* dialog);

}  // namespace DialogClosing
