#pragma once

#include <QListView>
#include <QStyledItemDelegate>

// A list of tiles over a RowTableModel (or any list model): only the rows on screen are drawn,
// each by a TileDelegate, all of the same height. Tapping a tile (or Enter on the current one)
// emits rowActivated with its row. The arrows move the current tile, which is drawn with a ring
// while the list has the keyboard; a tile's delegate sees the keys first (an order item's Enter
// and Delete are its two buttons).
class RowListView : public QListView {
  Q_OBJECT
 public:
  explicit RowListView(QWidget* parent = nullptr);

 signals:
  void rowActivated(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Draws one tile: the background alternates white (first, third, ... row) and light grey; the
// subclass paints the content inside `rect` from the row's data (RowTableModel's roles). The
// current tile of a list that has the keyboard gets a ring in the primary colour.
class TileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TileDelegate(int height, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static QColor background(int row);

 protected:
  // The tile's own background for `index` (default: the alternating one).
  virtual QColor tileBackground(const QModelIndex& index) const;
  virtual void paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                         const QStyleOptionViewItem& option) const = 0;

 private:
  int height_;
};
