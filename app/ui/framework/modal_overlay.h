#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A veil over a whole window that takes the keyboard and the mouse away from everything else
// in that window until it is dismissed; a tap on it does nothing. It lives inside the window,
// so it follows moves and resizes and composites without a window manager's help, and it does
// not run an event loop of its own. Other windows (the banners) keep working.
class ModalOverlay : public QWidget {
  Q_OBJECT
 public:
  // Covers `target`'s window with `veil` (a translucent colour) and shows at once.
  ModalOverlay(QWidget* target, const QColor& veil);
  ~ModalOverlay() override;

  // Centres `content` on the veil; the overlay takes ownership.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  QColor veil() const { return veil_; }

  // Hides the overlay, gives the focus back and deletes the overlay soon after.
  void dismiss();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool blocks(QObject* receiver) const;
  void cover();

  QColor veil_;
  QWidget* host_;
  QWidget* content_ = nullptr;
  QPointer<QWidget> previousFocus_;
  bool dismissed_ = false;
};
