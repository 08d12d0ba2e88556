/*
 * Holds the rows of an order's item query as maps and serves them to a list view. Each row's full
 * map goes out under RowRole for the tile delegate, with the product name as display text and
 * accessibility texts built from the same map.
 */
#include "pages/pedido_novo/widgets/item_pedido_model.h"

#include "pages/pedido_novo/widgets/item_pedido_delegate.h"

ItemPedidoModel::ItemPedidoModel(QObject* parent) : QAbstractListModel(parent) {}

void ItemPedidoModel::setItems(const QList<QVariantMap>& items) {
  // An equal list returns early, which avoids a model reset and the loss of the view's current
  // item and selection that a reset brings.
  if (items == items_) return;
  beginResetModel();
  items_ = items;
  endResetModel();
}

int ItemPedidoModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant ItemPedidoModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= items_.size()) return {};
  const QVariantMap& item = items_.at(index.row());
  switch (role) {
    // The whole row goes out so the delegate can read any of its fields, not just the name.
    case RowRole:
      return item;
    case Qt::DisplayRole:
      return item.value(QStringLiteral("nome")).toString();
    case Qt::AccessibleTextRole:
      return ItemPedidoDelegate::textoAcessivel(item);
    case Qt::AccessibleDescriptionRole:
      // The tile's two buttons, from the keyboard.
      return QStringLiteral("Enter: Editar. Delete: Deletar.");
    default:
      return {};
  }
}
