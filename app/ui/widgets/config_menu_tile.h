#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// One entry of the home screen: the action run when it is chosen, its icon, its label and
// whether it belongs to the settings menu of the top bar (drawn as a menu row) or to the home
// cards (drawn as a card).
class ConfigMenuTile {
 public:
  std::function<void()> action;
  QIcon icon;
  QString label;
  bool isConfigMenu = false;

  // The tile as its flag says: a menu row or a card.
  QWidget* build(QWidget* parent = nullptr) const;
  // A settings-menu row: grey 400 icon, a gap of 20, the label, a thin divider below; 260 wide.
  QWidget* menuRow(QWidget* parent = nullptr) const;
  // A home card: icon in the primary colour, divider, bold label, on a grey 100 area.
  QWidget* card(QWidget* parent = nullptr) const;

  // The tiles of one kind, in list order.
  static QList<ConfigMenuTile> settingsTiles(const QList<ConfigMenuTile>& tiles);
  static QList<ConfigMenuTile> cardTiles(const QList<ConfigMenuTile>& tiles);
  // The home menu: the cards of the non-settings tiles in a wrapping, vertically scrolling
  // area, each row centred; the rows are centred vertically on large displays (shortest side
  // 600 or more) and start at the top otherwise. objectName "cards"; each card "card_<label>".
  static QWidget* cards(const QList<ConfigMenuTile>& tiles, QWidget* parent = nullptr);
  // Whether the display counts as small (shortest side below 600): smaller cards and icons.
  static bool smallDisplay(const QWidget* widget = nullptr);
};
