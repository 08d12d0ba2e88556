#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QWidget>

// A notice over the whole window: a title, one bold line per item, and one grey button that
// closes it. Drawn as an overlay inside the window (modal without a nested event loop); a tap
// outside does nothing unless it is dismissible.
class NoticeDialog : public QWidget {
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
  ~NoticeDialog() override;
  void fechar();

 signals:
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
  QWidget* box_;
  bool dismissible_;
  bool done_ = false;
};
