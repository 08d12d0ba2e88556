#pragma once

#include "widgets/row_list_view.h"

// One summary line as a card: the row's `mensagem` centred, slightly enlarged, on a card that
// alternates white (first) and light grey. A line too long for the card wraps once and is then
// elided; its tooltip holds it whole.
class ResumoDelegate : public TileDelegate {
  Q_OBJECT
 public:
  explicit ResumoDelegate(int mensagemRole, QObject* parent = nullptr);

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  QColor tileBackground(const QModelIndex& index) const override;
  void paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                 const QStyleOptionViewItem& option) const override;

 private:
  int mensagemRole_;
};
