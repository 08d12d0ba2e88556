#pragma once

#include <QPixmap>

#include "framework/modal_overlay.h"

// The product photo enlarged over the whole window: 400 by 400 with rounded corners and a
// "Fechar" button; Esc or a tap outside closes it too.
class FotoDialog : public ModalOverlay {
  Q_OBJECT
 public:
  static FotoDialog* open(QWidget* context, const QPixmap& foto);

  FotoDialog(QWidget* window, const QPixmap& foto);
};
