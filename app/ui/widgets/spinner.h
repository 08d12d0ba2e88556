#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The two busy animations of the application, drawn in one colour:
// ThreeArchedCircles for the modal loader, Circular for the progress dialog.
class Spinner : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { ThreeArchedCircles, Circular };

  Spinner(Kind kind, const QColor& color, int size, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  QColor color() const { return color_; }
  bool isSpinning() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void paintArchedCircles(QPainter& p, qreal t);
  void paintCircular(QPainter& p, qreal t);

  Kind kind_;
  QColor color_;
  QVariantAnimation* animation_;
};
