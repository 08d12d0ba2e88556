#pragma once

#include <QWidget>

#include "widgets/tile_button.h"

// A settings-menu row of a ConfigMenuTile; a click (or Enter / Space) runs the action.
class TileMenuRow : public TileButton {
  Q_OBJECT
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 48;

  explicit TileMenuRow(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
