/*
 * Places items in centred, wrapping rows. arrange() is the one placement routine: heightForWidth()
 * calls it only to measure, and setGeometry() calls it to move the items. The layout owns the
 * items in items_, and the destructor deletes each one it takes out. sizeHint() prefers a single
 * row, and minimumSize() is the largest single item plus margins.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // Prefer one row.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    // Three 150 px items with a gap of 12 give 150 + 162 + 162 = 474.
    width += item->sizeHint().width() + (width > 0 ? gap_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // Split into rows first, then place each row centred.
  QList<QList<QLayoutItem*>> rows;
  QList<int> rowWidths;
  int rowWidth = 0;
  for (QLayoutItem* item : items_) {
    // Empty items, such as hidden widgets, take no room and no gap.
    if (item->isEmpty()) continue;
    const int w = item->sizeHint().width();
    // The row breaks before an item that would overflow, but never leaves a row empty. With room
    // 400 and 150 px items, the rows hold two each (312), since a third would need 474. An item
    // wider than the area gets a row of its own.
    if (!rows.isEmpty() && rowWidth > 0 && rowWidth + gap_ + w > area.width()) {
      rowWidths.append(rowWidth);
      rows.append(QList<QLayoutItem*>());
      rowWidth = 0;
    }
    if (rows.isEmpty()) rows.append(QList<QLayoutItem*>());
    rows.last().append(item);
    rowWidth += (rowWidth > 0 ? gap_ : 0) + w;
  }
  if (!rows.isEmpty()) rowWidths.append(rowWidth);

  int y = area.top();
  for (int r = 0; r < rows.size(); ++r) {
    int rowHeight = 0;
    for (QLayoutItem* item : rows[r]) rowHeight = std::max(rowHeight, item->sizeHint().height());
    // The first item is offset by half the spare width: (400 - 312) / 2 = 44. A row wider than the
    // area starts at the left edge.
    int x = area.left() + std::max(0, (area.width() - rowWidths[r]) / 2);
    for (QLayoutItem* item : rows[r]) {
      const QSize s = item->sizeHint();
      // Each item is centred vertically within the height of its row's tallest item.
      if (apply) item->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
      x += s.width() + gap_;
    }
    y += rowHeight + (r + 1 < rows.size() ? gap_ : 0);
  }
  // The height is counted from the rect's top, so it includes the top margin, all rows with the
  // gaps between them, and the bottom margin. With a zero-height rect this is the height the width
  // needs.
  return y - rect.top() + contentsMargins().bottom();
}
