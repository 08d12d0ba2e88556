#include "widgets/row_list_view.h"

#include <QKeyEvent>
#include <QPainter>

RowListView::RowListView(QWidget* parent) : QListView(parent) {
  // One height for every tile: the view lays out a hundred thousand rows without measuring them.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit rowActivated(i.row());
  });
  connect(this, &QListView::activated, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit rowActivated(i.row());
  });
}

TileDelegate::TileDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QColor TileDelegate::background(int row) {
  return row % 2 == 0 ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE);
}

QColor TileDelegate::tileBackground(const QModelIndex& index) const {
  return background(index.row());
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  painter->save();
  painter->fillRect(option.rect, tileBackground(index));
  if (option.state & QStyle::State_MouseOver) painter->fillRect(option.rect, QColor(0, 0, 0, 10));
  paintTile(painter, option.rect, index, option);
  painter->restore();
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), height_};
}
