#pragma once

#include <qcoro/qcorotask.h>

class ContentDialog;

// Awaiting a ContentDialog until it closes, whatever closed it (its window going first too).
class FechamentoDialogo {
 public:
  // Completes once `dialog` has closed (at once for a null dialog).
  static QCoro::Task<void> aguardar(ContentDialog* dialog);
};
