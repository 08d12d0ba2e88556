#pragma once

#include <QWidget>

#include "widgets/tile_button.h"

// A home-screen card of a ConfigMenuTile; a click (or Enter / Space) anywhere runs the action.
class TileCard : public TileButton {
  Q_OBJECT
 public:
  explicit TileCard(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  int iconSize() const { return iconSize_; }
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int iconSize_;
};
