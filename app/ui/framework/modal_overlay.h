#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "theme/colors_app.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// A veil over a window (or over one screen) that takes the keyboard and the mouse away from
// everything beneath it until it is dismissed, with its content centred on it. Every in-window
// dialog is one: the loader, the progress dialog, the questions, notices and content dialogs,
// "Sobre", the product photo and the customer list hosted by the order list.
//
// While it is open:
// - clicks, keys, wheel and shortcuts aimed beneath it are swallowed (a tap on the veil does
//   nothing unless the overlay is dismissible);
// - Tab and Shift+Tab go round the controls of the content only; Enter presses the focused
//   button; Esc cancels it where it can be cancelled;
// - the second click of the double click that opened it is no click of its own;
// - screen readers see a dialog, and nothing of what it covers.
// Closing it gives the keyboard back to the control that had it. It lives inside the window, so
// it follows moves and resizes and composites without a window manager's help, and it does not
// run an event loop of its own. Other windows (the banners) keep working.
class ModalOverlay : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    // The overlay's object name, and its title: what a screen reader calls the dialog.
    QString name;
    QString title;
    // Translucent colour painted over what is covered.
    QColor veil = ColorsApp::instance().veilDark;
    // A tap on the veil cancels it.
    bool dismissible = false;
    // Esc cancels it (the overlays the representative cannot leave, the loader and the progress
    // dialog, say no).
    bool cancellable = true;
    // Covers the whole window of the target; otherwise the target alone (the screens it opens
    // then go over it).
    bool coverWindow = true;
    // The content fills the overlay but for a margin of 5% on each side; otherwise it is a box
    // centred on the veil, between minWidth and maxWidth wide (its own width when maxWidth is
    // 0) and as tall as its text needs at that width.
    bool fill = false;
    int minWidth = 0;
    int maxWidth = 0;
  };

  ModalOverlay(QWidget* target, const Options& options);
  // The usual veil, the overlay neither dismissible nor cancellable (the loader's kind).
  ModalOverlay(QWidget* target, const QColor& veil);
  ~ModalOverlay() override;

  // Puts `content` (taken over) on the veil and opens the overlay: shown, raised, the keyboard
  // on `focus` (the content's first control when null).
  void setContent(QWidget* content, QWidget* focus = nullptr);
  QWidget* content() const { return content_; }
  QColor veil() const { return options_.veil; }
  const Options& options() const { return options_; }
  // What the overlay covers: the window or the one screen.
  QWidget* host() const { return host_; }

  // Esc, or a tap on the veil of a dismissible overlay. Closes it unless a dialog answers
  // otherwise (a question answers "no").
  virtual void cancel();
  // Hides the overlay, gives the focus back and deletes the overlay soon after.
  void dismiss();
  bool isDismissed() const { return dismissed_; }

  // The topmost open overlay over `host` (nullptr when none): what a screen reader is shown of
  // it.
  static ModalOverlay* topOver(const QWidget* host);
  // Completes once `overlay` has closed, whatever closed it (at once for a null one).
  static QCoro::Task<void> closed(QPointer<ModalOverlay> overlay);

  // Pieces the dialogs are built of: the white box with its column, the title, and a coloured
  // button.
  static QWidget* box(const QString& objectName, QVBoxLayout** layout, int radius = 4);
  static QLabel* title(const QString& text, const QString& objectName, QWidget* parent);
  static QPushButton* button(const QString& text, const QString& objectName, const QColor& colour,
                             QWidget* parent);

 signals:
  // Once, when the overlay goes (also when its window goes first).
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Whether `widget` is beneath the veil: inside what it covers, outside this overlay and
  // outside any overlay opened after it.
  bool covers(const QWidget* widget) const;
  bool inScope(const QWidget* widget) const;
  bool inside(const QWidget* widget) const;
  void place();
  void finish();
  QWidget* firstControl() const;

  Options options_;
  QWidget* host_;
  QWidget* content_ = nullptr;
  QPointer<QWidget> previousFocus_;
  QPointer<QWidget> lastFocus_;
  bool opened_ = false;
  bool dismissed_ = false;
  bool finished_ = false;
  // A press seen since opening: a double click with none before it began on what opened us.
  bool pressedSinceOpening_ = false;
};
