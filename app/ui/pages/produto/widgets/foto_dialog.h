#pragma once

#include <QPixmap>
#include <QWidget>

// The product photo enlarged over the whole window: 400 by 400 with rounded corners and a
// "Fechar" button. An overlay inside the window, like the other dialogs.
class FotoDialog : public QWidget {
  Q_OBJECT
 public:
  static FotoDialog* open(QWidget* context, const QPixmap& foto);

  FotoDialog(QWidget* window, const QPixmap& foto);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  QWidget* box_;
};
