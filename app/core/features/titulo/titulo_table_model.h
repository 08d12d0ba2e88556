#pragma once

#include <QAbstractTableModel>
#include <array>

#include "local/row_table.h"

// The receivables as the screen's table: the columns "Nome", "Pedido", "Total", "Parcela" and
// "Vencimento" over a RowTable. Cells are formatted when the view asks for them, so a list of
// two hundred thousand receivables costs the rows on screen.
//   Qt::DisplayRole -> the cell's text (TituloFormato for Total and Vencimento; the stored text
//                      when it cannot be read)
//   DestaqueRole    -> true for an amount or a due date that was read (drawn in red)
class TituloTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Coluna { Nome, Pedido, Total, Parcela, Vencimento, ColunaCount };
  enum Roles { DestaqueRole = Qt::UserRole + 1 };

  explicit TituloTableModel(QObject* parent = nullptr);

  // Shows `titulos`; nothing happens when they equal the rows shown.
  void setTitulos(const RowTable& titulos);
  const RowTable& titulos() const { return titulos_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  RowTable titulos_;
  // The RowTable column of each screen column (-1 when the query has none).
  std::array<int, ColunaCount> origem_{-1, -1, -1, -1, -1};
};
