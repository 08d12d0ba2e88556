#pragma once

#include <QAbstractButton>

#include "widgets/config_menu_tile.h"

// What the two drawings of a ConfigMenuTile share: a button (for the keyboard and for screen
// readers too) named with the tile's label; a click, Enter or Space runs the tile's action.
class TileButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TileButton(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  QString label() const { return tile_.label; }

 signals:
  // Emitted before the action runs, so a menu holding the tile can close first.
  void activated();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  const ConfigMenuTile& tile() const { return tile_; }

 private:
  void run();

  ConfigMenuTile tile_;
};
