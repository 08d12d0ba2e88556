/*
 * Turns ConfigMenuTile values into widgets. build() chooses a TileMenuRow or a TileCard from the
 * isConfigMenu flag, and each widget gets the tile itself. The two filters split a list by that
 * flag and keep its order. cards() puts the non-settings tiles into a FlowLayout inside a scroll
 * area, and smallDisplay() decides whether they are centred vertically.
 */
#include "widgets/config_menu_tile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/flow_layout.h"
#include "widgets/tile_card.h"
#include "widgets/tile_menu_row.h"

QWidget* ConfigMenuTile::build(QWidget* parent) const {
  return isConfigMenu ? menuRow(parent) : card(parent);
}

QWidget* ConfigMenuTile::menuRow(QWidget* parent) const {
  return new TileMenuRow(*this, parent);
}

QWidget* ConfigMenuTile::card(QWidget* parent) const {
  return new TileCard(*this, parent);
}

QList<ConfigMenuTile> ConfigMenuTile::settingsTiles(const QList<ConfigMenuTile>& tiles) {
  QList<ConfigMenuTile> out;
  for (const ConfigMenuTile& t : tiles)
    if (t.isConfigMenu) out.append(t);
  return out;
}

QList<ConfigMenuTile> ConfigMenuTile::cardTiles(const QList<ConfigMenuTile>& tiles) {
  QList<ConfigMenuTile> out;
  for (const ConfigMenuTile& t : tiles)
    if (!t.isConfigMenu) out.append(t);
  return out;
}

bool ConfigMenuTile::smallDisplay(const QWidget* widget) {
  // The widget's own screen is used when there is one, otherwise the primary screen. With no
  // screen at all the display counts as not small.
  QScreen* screen =
      widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QSize size = screen->size();
  // For example, 1280 by 800 has a shortest side of 800 and is not small, while 800 by 480 has 480
  // and is small.
  return std::min(size.width(), size.height()) < 600;
}

QWidget* ConfigMenuTile::cards(const QList<ConfigMenuTile>& tiles, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QStringLiteral("cards"));
  // Tab goes from card to card and the area follows; the area itself is no stop.
  area->setFocusPolicy(Qt::NoFocus);
  // The content follows the viewport width, so the flow layout wraps to the visible width and
  // never needs a horizontal bar.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("cards_content"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  // On large displays a stretch above and below the cards centres them vertically. On small ones
  // only the lower stretch exists, so the cards start at the top.
  const bool centred = !smallDisplay(parent);
  if (centred) column->addStretch(1);
  auto* flowHolder = new QWidget(content);
  auto* flow = new FlowLayout(flowHolder, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const ConfigMenuTile& tile : cardTiles(tiles)) flow->addWidget(tile.card(flowHolder));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height-for-width lets the column give the holder the height its wrapped rows need at the
  // current width, so the area scrolls instead of squeezing the cards.
  policy.setHeightForWidth(true);
  flowHolder->setSizePolicy(policy);
  column->addWidget(flowHolder);
  column->addStretch(1);
  area->setWidget(content);
  return area;
}
