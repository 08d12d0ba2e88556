#pragma once

#include "framework/modal_overlay.h"

class QLabel;

// "Sobre": the program's version and where its log, databases and settings are, for the
// representative to read out to support. "Fechar", Esc or a tap outside closes it.
class SobreDialog : public ModalOverlay {
  Q_OBJECT
 public:
  // Opens the dialog over `context`'s window.
  static SobreDialog* open(QWidget* context);
  // Makes `label` open the dialog when clicked, or when Enter or Space is pressed on it (it
  // takes the keyboard with Tab; the pointing cursor and a tooltip tell so).
  static void attach(QLabel* label);

  explicit SobreDialog(QWidget* window);
};
