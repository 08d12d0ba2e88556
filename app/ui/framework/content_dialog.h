#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// A dialog over the whole window holding any content under an optional title: the screens' own
// dialogs (legends, lists of reasons) that are more than a yes/no question. Drawn as an overlay
// inside the window like ConfirmDialog, so it is modal without a nested event loop. When it is
// dismissible, tapping outside the box (or Escape) closes it; otherwise only the content's own
// buttons do, through dismiss().
class ContentDialog : public QWidget {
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
  ~ContentDialog() override;

  QWidget* box() const { return box_; }
  // Closes the dialog (it deletes itself).
  void dismiss();

 signals:
  // Once, when the dialog goes (also when its window goes first).
  void closed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  // The second click of the double click that opened the dialog lands on its backdrop: it is
  // not an answer.
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  void finish();

  QWidget* box_;
  int maxWidth_;
  bool dismissible_;
  bool done_ = false;
};
