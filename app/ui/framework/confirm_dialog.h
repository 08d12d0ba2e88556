#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>

#include "framework/modal_overlay.h"

// A question over the whole window with a red "no" and a green "yes" button. Esc answers "no";
// so does a tap outside the box when it is dismissible.
class ConfirmDialog : public ModalOverlay {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    QString text;
    QString noText = "Não";
    QString yesText = "Sim";
    bool dismissible = true;
    // The title in this colour (the dialog's text colour when invalid), and centred.
    QColor titleColor;
    bool centredTitle = false;
  };

  // Opens the dialog over `context`'s window and answers true for the yes button.
  static QCoro::Task<bool> ask(QWidget* context, Options options);

  ConfirmDialog(QWidget* window, const Options& options);
  ~ConfirmDialog() override;
  void answer(bool yes);
  void cancel() override { answer(false); }

 signals:
  void answered(bool yes);

 private:
  bool done_ = false;
};
