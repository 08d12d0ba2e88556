/*
 * Declares a home-screen card widget built from a copy of a ConfigMenuTile kept in tile_. Its
 * mouse, key and hover handlers share the pressed_ and hovered_ flags with paintEvent, and run()
 * is the one private entry point.
 */
#pragma once

#include <QWidget>
#include <functional>

#include "ui/config_menu_tile.h"

// A home-screen card of a ConfigMenuTile; a click (or Enter / Space) anywhere runs the action.
class TileCard : public QWidget {
  Q_OBJECT
 public:
  explicit TileCard(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  QString label() const { return tile_.label; }
  int iconSize() const { return iconSize_; }
  // The size hint is whatever size the card already has, so the card must be sized before a layout
  // asks for it.
  QSize sizeHint() const override { return size(); }

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void run();

  ConfigMenuTile tile_;
  int iconSize_;
  bool pressed_ = false;
  bool hovered_ = false;
};
