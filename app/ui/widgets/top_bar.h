#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;
class QHBoxLayout;

// The top bar of an inner screen: white, no shadow, a black back arrow on the left and the
// title centred (in `titleColor` when one is given). Screens may add their own buttons on the
// right.
class TopBar : public QWidget {
  Q_OBJECT
 public:
  explicit TopBar(const QString& title, QWidget* parent = nullptr,
                  const QColor& titleColor = QColor());

  QLabel* titleLabel() const { return title_; }
  QToolButton* backButton() const { return back_; }
  void addActionWidget(QWidget* widget);

 signals:
  void backClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeTitle();

  QLabel* title_;
  QToolButton* back_;
  QHBoxLayout* actions_;
  QWidget* actionsBox_;
};
