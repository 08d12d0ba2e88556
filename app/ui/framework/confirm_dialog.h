#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// A question over the whole window with a red "no" and a green "yes" button. Drawn as an overlay
// inside the window, so it is modal without a nested event loop; tapping outside closes it with
// "no" when it is dismissible.
class ConfirmDialog : public QWidget {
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

 signals:
  void answered(bool yes);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  // The second click of the double click that opened the dialog lands on its backdrop: it is
  // not an answer.
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  QWidget* box_;
  bool dismissible_;
  bool done_ = false;
};
