#pragma once

#include "widgets/row_list_view.h"

// One product of the list: code and reference, the name in title case, and the multiple, price
// and stock read from the description. With the highlight setting on, promotions and clearances
// are light red and new products light green.
class ProdutoTile : public TileDelegate {
  Q_OBJECT
 public:
  static constexpr int kAltura = 98;
  static const QColor kDestaqueVermelho;
  static const QColor kDestaqueVerde;

  explicit ProdutoTile(QObject* parent = nullptr);

  void setDestaque(bool on) { destaque_ = on; }
  bool destaque() const { return destaque_; }

  // The tile's background colour for this index (what the list paints behind the tile).
  QColor tileBackground(const QModelIndex& index) const override;

  // The three texts of the last line.
  static QString multiplo(const QString& desc2);
  static QString valor(const QString& descricao);
  static QString estoque(const QString& descricao);
  // What a screen reader reads of a row: the code, the reference, the name and the last line.
  static QString textoAcessivel(const QModelIndex& index);

 protected:
  void paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                 const QStyleOptionViewItem& option) const override;

 private:
  bool destaque_ = true;
};
