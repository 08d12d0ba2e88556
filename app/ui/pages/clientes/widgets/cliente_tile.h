#pragma once

#include "widgets/row_list_view.h"

// The tile of one customer in the list: the document in display form in the primary colour and,
// under it, the name in title case. Painted from the row (RowTableModel) only while it is on
// screen. A column the row does not have shows as nothing.
class ClienteTile : public TileDelegate {
  Q_OBJECT
 public:
  static constexpr int kAltura = 64;

  explicit ClienteTile(QObject* parent = nullptr);

  // The texts a tile shows for a row's cpf_cnpj and nome.
  static QString titulo(const QString& cpfCnpj);
  static QString subtitulo(const QString& nome);
  // What a screen reader reads of a row: the document and the name, as the tile shows them.
  static QString textoAcessivel(const QModelIndex& index);

 protected:
  void paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                 const QStyleOptionViewItem& option) const override;

 private:
  QFont tituloFont_;
  QFont subtituloFont_;
};
