#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// The items of an order (rows of the order editor's item query) as the editor's tiles draw them.
class ItemPedidoModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles { RowRole = Qt::UserRole + 1 };

  explicit ItemPedidoModel(QObject* parent = nullptr);

  // Shows `items`; nothing happens when they equal the items shown.
  void setItems(const QList<QVariantMap>& items);
  const QList<QVariantMap>& items() const { return items_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<QVariantMap> items_;
};
