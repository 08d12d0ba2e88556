#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include "framework/modal_overlay.h"

// A notice over the whole window: a title, one bold line per item, and one grey button that
// closes it. Esc closes it as the button does; a tap outside does nothing unless it is
// dismissible.
class NoticeDialog : public ModalOverlay {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    QStringList lines;
    QString buttonText = "Fechar";
    bool dismissible = false;
  };

  // Opens the notice over `context`'s window; it deletes itself when closed.
  static NoticeDialog* open(QWidget* context, const Options& options);
  // The same, completing when it is closed.
  static QCoro::Task<void> show(QWidget* context, Options options);

  NoticeDialog(QWidget* window, const Options& options);
  void fechar() { dismiss(); }
};
