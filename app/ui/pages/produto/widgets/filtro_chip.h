#pragma once

#include <QColor>
#include <QPushButton>

// A filter chip of the product list: a rounded label in its own colour that shows a check mark
// while it is the active filter.
class FiltroChip : public QPushButton {
  Q_OBJECT
 public:
  FiltroChip(const QString& texto, const QString& filtro, const QColor& cor,
             QWidget* parent = nullptr);

  QString filtro() const { return filtro_; }
  // Shows or hides the check mark.
  void setAtivo(bool ativo);
  bool ativo() const { return isChecked(); }

 private:
  QString filtro_;
};
