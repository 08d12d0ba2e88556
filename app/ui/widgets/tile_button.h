#pragma once

#include <QWidget>

#include "widgets/config_menu_tile.h"

// What the two drawings of a ConfigMenuTile share: a click (released over the widget) or Enter /
// Space runs the tile's action, with pressed and hovered states for the drawing.
class TileButton : public QWidget {
  Q_OBJECT
 public:
  explicit TileButton(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  QString label() const { return tile_.label; }

 signals:
  // Emitted before the action runs, so a menu holding the tile can close first.
  void activated();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

  const ConfigMenuTile& tile() const { return tile_; }
  bool pressed() const { return pressed_; }
  bool hovered() const { return hovered_; }

 private:
  void run();

  ConfigMenuTile tile_;
  bool pressed_ = false;
  bool hovered_ = false;
};
