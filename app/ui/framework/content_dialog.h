#pragma once

#include <QString>

#include "framework/modal_overlay.h"

// A dialog over the whole window holding any content under an optional title: the screens' own
// dialogs (legends, lists of reasons, forms) that are more than a yes/no question. Esc closes it,
// as its own "Fechar" does; a tap outside the box closes it only when it is dismissible.
class ContentDialog : public ModalOverlay {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    bool dismissible = true;
    int maxWidth = 420;
  };

  // Opens `content` (taken over) in a dialog over `context`'s window; nullptr without a window.
  static ContentDialog* open(QWidget* context, QWidget* content, const Options& options);

  ContentDialog(QWidget* window, QWidget* content, const Options& options);

  QWidget* box() const { return ModalOverlay::content(); }
};
