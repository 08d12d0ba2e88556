#pragma once

#include <QWidget>

class QLabel;

// "Sobre": the program's version and where its log, databases and settings are, for the
// representative to read out to support. An overlay inside the window, like the confirmation
// dialog: modal without an event loop of its own; "Fechar", Esc or a tap outside closes it.
class SobreDialog : public QWidget {
  Q_OBJECT
 public:
  // Opens the dialog over `context`'s window.
  static SobreDialog* open(QWidget* context);
  // Makes `label` open the dialog when clicked (pointing cursor and a tooltip tell so).
  static void attach(QLabel* label);

  explicit SobreDialog(QWidget* window);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  QWidget* box_;
};
