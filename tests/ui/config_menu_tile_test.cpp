/*
 * Exercises ConfigMenuTile's two placements through real widgets on screen: the app bar's settings
 * menu, which must list only the tiles flagged as settings and keep their order, and the cards
 * area, which must hold only the other tiles. The fixture builds six tiles whose actions append
 * their own label to ran_, so each test checks which action fired, and how often, by reading that
 * list. labelsOf recovers labels from object names by their menu_ or card_ prefix. Further tests
 * cover card wrapping and scrolling in a narrow window, an action that deletes its own card
 * mid-click, and CustomButton's defaults.
 */
#include "widgets/config_menu_tile.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "support/ui_fixture.h"
#include "widgets/custom_appbar.h"
#include "widgets/custom_button.h"
#include "theme/painted_icons.h"
#include "widgets/tile_card.h"

namespace {

class TilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    // Each tile's action appends its label to ran_, so a click can be traced back to the tile that
    // ran; the label is captured by value because the QString parameter is gone once tile()
    // returns.
    auto tile = [this](const QString& label, bool settings) {
      return ConfigMenuTile{[this, label] { ran_ << label; },
                            PaintedIcons::icon(PaintedIcons::Glyph::List, Qt::black), label,
                            settings};
    };
    // Settings tiles mixed in among the cards, as nothing forces them to the end.
    tiles_ = {tile("Pedidos", false),  tile("Configurações", true),
              tile("Clientes", false), tile("Política Privacidade", true),
              tile("Produtos", false), tile("Sair", true)};
  }

  QList<ConfigMenuTile> tiles_;
  // Labels of the actions run, in click order; duplicates are kept, so two clicks on one card give
  // two entries.
  QStringList ran_;
};

// Keeps only the widgets whose object name starts with prefix and strips that prefix, so with
// "card_" the name "card_Clientes" gives "Clientes"; the result follows the order of widgets.
QStringList labelsOf(const QList<QWidget*>& widgets, const QString& prefix) {
  QStringList out;
  for (QWidget* w : widgets)
    if (w->objectName().startsWith(prefix)) out << w->objectName().mid(prefix.size());
  return out;
}

TEST_F(TilesTest, AppbarMenuListsOnlySettingsTilesInOrderAndRunsThem) {
  QWidget window;
  window.resize(1000, 600);
  auto* layout = new QVBoxLayout(&window);
  // The app bar gets all six tiles and must do the filtering itself.
  auto* bar = new CustomAppbar(tiles_, &window);
  layout->addWidget(bar);
  layout->addStretch();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The button's tooltip equals the label of the first settings tile.
  EXPECT_EQ(bar->settingsButton()->toolTip(), QStringLiteral("Configurações"));
  QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
  QMenu* menu = bar->menu();
  // The menu opens after the click is processed, so visibility is polled rather than checked at
  // once.
  QTRY_VERIFY(menu->isVisible());
  // Under the icon.
  EXPECT_GE(menu->geometry().top(),
            bar->settingsButton()->mapToGlobal(QPoint(0, 0)).y() + bar->settingsButton()->height());

  // Rows are the default widgets of QWidgetAction entries; any plain actions in the menu are
  // skipped.
  QList<QWidget*> rows;
  for (QAction* a : menu->actions())
    if (auto* wa = qobject_cast<QWidgetAction*>(a)) rows << wa->defaultWidget();
  EXPECT_EQ(labelsOf(rows, QStringLiteral("menu_")),
            QStringList({"Configurações", "Política Privacidade", "Sair"}));
  for (QWidget* row : rows) EXPECT_EQ(row->height(), 48);

  QWidget* sair = menu->findChild<QWidget*>(QStringLiteral("menu_Sair"));
  ASSERT_NE(sair, nullptr);
  // Clicking a row must run that tile's action exactly once and close the menu.
  QTest::mouseClick(sair, Qt::LeftButton);
  EXPECT_EQ(ran_, QStringList({"Sair"}));
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(TilesTest, CardsAreaHoldsOnlyCardTilesAndAClickAnywhereRunsTheAction) {
  QWidget window;
  window.resize(1000, 700);
  auto* layout = new QVBoxLayout(&window);
  QWidget* area = ConfigMenuTile::cards(tiles_, &window);
  layout->addWidget(area);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The expected card order relies on findChildren returning the cards in the order they were
  // created.
  const QList<TileCard*> cards = area->findChildren<TileCard*>();
  QList<QWidget*> widgets(cards.begin(), cards.end());
  EXPECT_EQ(labelsOf(widgets, QStringLiteral("card_")),
            QStringList({"Pedidos", "Clientes", "Produtos"}));
  for (TileCard* card : cards) {
    EXPECT_EQ(card->size(), QSize(175, 220));  // the offscreen display is not small
    EXPECT_EQ(card->iconSize(), 100);
  }

  TileCard* clientes = area->findChild<TileCard*>(QStringLiteral("card_Clientes"));
  // One click near the top-left corner and one near the bottom both count, so the whole card is
  // clickable, not only its icon or label.
  QTest::mouseClick(clientes, Qt::LeftButton, {}, QPoint(5, 5));  // a corner of the area
  QTest::mouseClick(clientes, Qt::LeftButton, {},
                    QPoint(clientes->width() / 2, clientes->height() - 10));
  EXPECT_EQ(ran_, QStringList({"Clientes", "Clientes"}));
}

TEST_F(TilesTest, CardsWrapAndScrollInANarrowWindow) {
  QWidget window;
  window.resize(420, 400);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // cards() hands back a plain QWidget; here it must really be a QScrollArea for the scroll checks
  // to work.
  auto* area = qobject_cast<QScrollArea*>(ConfigMenuTile::cards(tiles_, &window));
  ASSERT_NE(area, nullptr);
  layout->addWidget(area);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Two cards to a row here: three cards take two rows, taller than the window.
  QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
  const QList<TileCard*> cards = area->findChildren<TileCard*>();
  ASSERT_EQ(cards.size(), 3);
  // The first two cards share a row and the third wraps below them.
  EXPECT_EQ(cards[0]->y(), cards[1]->y());
  EXPECT_GT(cards[2]->y(), cards[0]->y());
  for (TileCard* card : cards) {
    // Each card's rectangle in the scroll content's coordinates must lie inside the content and
    // end within the viewport's width, so nothing needs horizontal scrolling.
    const QRect inArea(card->mapTo(area->widget(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(area->widget()->rect().contains(inArea)) << card->label().toStdString();
    EXPECT_LE(inArea.right(), area->viewport()->width());
  }
}

TEST_F(TilesTest, ActionThatRemovesItsOwnCardIsSafe) {
  // Logout replaces the whole screen, taking the tile's widget with it mid-click.
  auto* holder = new QWidget;
  holder->resize(400, 300);
  // holder is on the heap because the action deletes it; a stack object there would be destroyed
  // twice.
  bool ran = false;
  ConfigMenuTile tile{[&] {
                        ran = true;
                        delete holder;
                      },
                      PaintedIcons::icon(PaintedIcons::Glyph::Logout, Qt::black),
                      QStringLiteral("Sair"), false};
  // The card is a child of holder, so deleting holder inside the action deletes the card while its
  // own click is still being handled; the test passes when that click neither crashes nor skips
  // the action.
  QWidget* card = tile.card(holder);
  holder->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(holder));
  QTest::mouseClick(card, Qt::LeftButton);
  EXPECT_TRUE(ran);
}

TEST_F(TilesTest, CustomButtonRunsItsAction) {
  int runs = 0;
  CustomButton button([&] { ++runs; });
  // A CustomButton built with only an action gets a fixed default text and a fixed size of 240 by
  // 45.
  EXPECT_EQ(button.text(), QStringLiteral("ACESSAR"));
  EXPECT_EQ(button.size(), QSize(240, 45));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(runs, 1);
}

}  // namespace
