#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QVariantMap>

// The receivables of one customer as the detail's table shows them: Cobrança (PEDIDO), Total
// (money, red on light grey), Parcela, Vencto (DD/MM/YYYY, bold; red when overdue) and Emissão
// (DD/MM/YYYY, green). Values that are not amounts or dates are shown as they came.
class TitulosClienteModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Coluna { Cobranca, Total, Parcela, Vencto, Emissao, Colunas };

  explicit TitulosClienteModel(QObject* parent = nullptr);

  // `agora` decides which receivables are overdue.
  void setTitulos(const QList<QVariantMap>& titulos, const QDateTime& agora);
  bool vencido(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QList<QVariantMap> titulos_;
  QList<bool> vencidos_;
};
