#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// The card of an order (rows of PedidoListModel): the number on the left in the primary colour,
// the customer (up to three lines) and the kind in bold, the date on the right in grey, and a
// diagonal ribbon across the top-end corner: red "Em Aberto" or green "Enviado".
class PedidoCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit PedidoCardDelegate(QColor verdeEnviado, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QColor verde_;
};
