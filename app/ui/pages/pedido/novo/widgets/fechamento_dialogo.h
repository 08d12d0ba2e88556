#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

class ContentDialog;

// Awaiting a ContentDialog until it closes. The dialog may say so from its destructor (its
// window went first), and a coroutine awaiting a signal resumes through a call aimed at the
// sender: the wait is on this relay, which lives in the awaiting coroutine, not on the dialog.
class FechamentoDialogo : public QObject {
  Q_OBJECT
 public:
  // Completes once `dialog` has closed (at once for a null dialog).
  static QCoro::Task<void> aguardar(ContentDialog* dialog);

 signals:
  void fechado();
};
