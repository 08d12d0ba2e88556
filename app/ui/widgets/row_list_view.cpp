/*
 * RowListView sets up a QListView for unselectable tiles of one fixed height and turns clicks and
 * Enter into rowActivated. Its key handler offers each key to the current tile's delegate first.
 * TileDelegate paints the frame shared by every tile around the subclass's paintTile: the
 * background, a hover shade and a focus ring. It reports the fixed height given to its
 * constructor.
 */
#include "widgets/row_list_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "theme/colors_app.h"

RowListView::RowListView(QWidget* parent) : QListView(parent) {
  // One height for every tile: the view lays out a hundred thousand rows without measuring them.
  setUniformItemSizes(true);
  // Rows are never selected, only activated; the current index still moves with the arrow keys and
  // drives the focus ring.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit rowActivated(i.row());
  });
}

void RowListView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (current.isValid()) {
    if (QAbstractItemDelegate* delegate = itemDelegateForIndex(current)) {
      // The option is built the way the view builds it for painting, so the delegate sees the same
      // rect as the drawn tile.
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = visualRect(current);
      // A delegate that takes the key stops it here, so its Enter does not also activate the row.
      if (delegate->editorEvent(event, model(), option, current)) {
        event->accept();
        return;
      }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      emit rowActivated(current.row());
      return;
    }
  }
  // Keys the tile did not take, and any key when there is no current row, go to QListView, which
  // moves the current index.
  QListView::keyPressEvent(event);
}

TileDelegate::TileDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QColor TileDelegate::background(int row) {
  // Row 0 is white, row 1 grey200, row 2 white again, and so on.
  return row % 2 == 0 ? QColor(Qt::white) : ColorsApp::instance().grey200;
}

QColor TileDelegate::tileBackground(const QModelIndex& index) const {
  return background(index.row());
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  painter->save();
  painter->fillRect(option.rect, tileBackground(index));
  // The hover shade goes over the background but under the content, so the text stays unshaded.
  if (option.state & QStyle::State_MouseOver)
    painter->fillRect(option.rect, ColorsApp::instance().black4);
  paintTile(painter, option.rect, index, option);
  if (option.state & QStyle::State_HasFocus) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ColorsApp::instance().primary, 2));
    painter->setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2-pixel pen, centred on the edge, stays inside this tile's rect.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Only the height is fixed; setUniformItemSizes depends on every row giving this same value.
  return {option.rect.width(), height_};
}
