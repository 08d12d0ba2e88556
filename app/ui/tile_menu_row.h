#pragma once

#include <QWidget>

#include "ui/config_menu_tile.h"

// A settings-menu row of a ConfigMenuTile; a click (or Enter / Space) runs the action.
class TileMenuRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 48;

  explicit TileMenuRow(const ConfigMenuTile& tile, QWidget* parent = nullptr);

  QString label() const { return tile_.label; }
  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 signals:
  // Emitted before the action runs, so a menu holding the row can close first.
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
  bool pressed_ = false;
  bool hovered_ = false;
};
