#pragma once

#include <QLabel>

// A one-line label whose font shrinks (down to a floor) until its text fits its width, instead
// of being cut: long names and addresses stay whole on a narrow window.
class FitLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FitLabel(const QFont& font, QWidget* parent = nullptr, int minPixelSize = 8);

  void setFitText(const QString& text);
  // The pixel size in use now.
  int fittedPixelSize() const { return font().pixelSize(); }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QFont base_;
  int minPixelSize_;
};
