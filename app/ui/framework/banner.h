#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QSequentialAnimationGroup;

// One top-of-window message. It is a window of its own that stays above every screen and
// dialog, placed at the top right of the window it reports on. Its whole life is one
// animation group (slide in 1200 ms, stay 3 s, slide out 550 ms), so a test can drive it with
// its own animation clock. A tap or an upward swipe removes it at once.
class Banner : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal slide READ slide WRITE setSlide)
  Q_PROPERTY(QString text READ text CONSTANT)
  Q_PROPERTY(QString kind READ kindName CONSTANT)

 public:
  enum class Kind { Error, Info, Success };
  enum class Phase { SlidingIn, Shown, SlidingOut, Gone };

  static constexpr int kSlideInMs = 1200;
  static constexpr int kStayMs = 3000;
  static constexpr int kSlideOutMs = 550;

  // `context` is any widget of the window to report on (may be null: the active window).
  Banner(Kind kind, const QString& text, QWidget* context);
  ~Banner() override;

  Kind kind() const { return kind_; }
  QString kindName() const;
  QString text() const { return text_; }
  Phase phase() const;
  // 0 = above the window, out of sight; 1 = at rest (the elastic curve passes beyond 1).
  qreal slide() const { return slide_; }
  void setSlide(qreal value);
  // The text as drawn (cut to the line limit with an ellipsis).
  QString shownText() const { return shownText_; }
  QRect cardRect() const;

  // Removes the banner at once.
  void dismiss();

  static int widthFor(Kind kind);
  static int maxLinesFor(Kind kind);
  static QColor colorFor(Kind kind);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutText();
  void place(QWidget* context);
  void updateMask();
  int shadowRoom() const;

  Kind kind_;
  QString text_;
  QString shownText_;
  int cardHeight_ = 80;
  int restY_ = 16;
  // Without see-through windows the banner is an opaque window of the card's size that moves
  // itself; with them it is a fixed slot in which the card, with its shadow, slides.
  bool translucent_ = true;
  QRect area_;  // the reported-on window, in screen coordinates
  qreal slide_ = 0.0;
  QSequentialAnimationGroup* timeline_;
  QPoint pressPos_;
  bool pressed_ = false;
  bool dismissed_ = false;
};
