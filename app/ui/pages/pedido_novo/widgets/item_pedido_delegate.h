#pragma once

#include <QRect>

#include "widgets/row_list_view.h"

// One item of the order editor: the product's name (up to two lines); the quantity as stored,
// the unit price (two decimals, decimal comma) and the line total in money form; the product's
// code, pack and negotiation; and the buttons "Editar" and "Deletar", which emit their signals
// with the item's row. From the keyboard, Enter on the current item is "Editar" and Delete is
// "Deletar".
class ItemPedidoDelegate : public TileDelegate {
  Q_OBJECT
 public:
  static constexpr int kAltura = 116;

  explicit ItemPedidoDelegate(QObject* parent = nullptr);

  // Where the two buttons are drawn inside a tile's rectangle.
  static QRect botaoEditar(const QRect& tile);
  static QRect botaoDeletar(const QRect& tile);

  // "12,50" for 12.5, "2,68" for 2.675 (from the decimal text); "0,00" for a missing or
  // unreadable price.
  static QString valorUnitario(const QVariant& valor);
  // The tile's texts in one line, for screen readers.
  static QString textoAcessivel(const QVariantMap& item);
  // "Qtde: 3   Unit.: 2,68   Total: R$ 8,03": the quantity as stored, the unit price and the line
  // total, both from the decimal texts.
  static QString textoValores(const QVariantMap& item);

 signals:
  void editar(int row);
  void deletar(int row);

 protected:
  void paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                 const QStyleOptionViewItem& option) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
