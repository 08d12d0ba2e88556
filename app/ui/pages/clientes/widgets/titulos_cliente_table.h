#pragma once

#include <QTableView>

class TitulosClienteModel;

// The receivables table of the customer detail. Columns are as wide as their contents plus the
// column spacing: 6 logical pixels while the window's shorter side is under 600, else the
// usual data-table spacing (56), so the five columns fit a phone-sized window.
class TitulosClienteTable : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kEspacoEstreito = 6;
  static constexpr int kEspacoPadrao = 56;

  explicit TitulosClienteTable(TitulosClienteModel* model, QWidget* parent = nullptr);

  int espacoColunas() const { return espaco_; }
  // Recomputes the column widths (after the rows or the window changed).
  void ajustarColunas();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int espaco_ = kEspacoPadrao;
  QWidget* janela_ = nullptr;
};
