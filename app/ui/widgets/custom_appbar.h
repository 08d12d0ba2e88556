#pragma once

#include <QList>
#include <QWidget>

#include "widgets/config_menu_tile.h"

class QMenu;
class QToolButton;

// The home screen's top bar: the maker's logo on the left and, on the right, the settings icon
// whose menu lists the settings tiles in order.
class CustomAppbar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 56;
  static constexpr int kShadowDepth = 4;

  explicit CustomAppbar(const QList<ConfigMenuTile>& tiles, QWidget* parent = nullptr);

  QToolButton* settingsButton() const { return settings_; }
  QMenu* menu() const { return menu_; }
  // Opens the settings menu under the icon (what a click on the icon does).
  void openMenu();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* settings_;
  QMenu* menu_;
};
