/*
 * Builds the home top bar. The constructor lays out the logo and the settings button and fills
 * menu_ with one TileMenuRow per settings tile, in list order. A click on the button calls
 * openMenu(), which pops the menu right-aligned under the button. paintEvent draws the bar and a
 * shadow strip below it. Both the button and the menu are children of the bar, created in the
 * initializer list.
 */
#include "widgets/custom_appbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

#include "theme/assets.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "widgets/tile_menu_row.h"

CustomAppbar::CustomAppbar(const QList<ConfigMenuTile>& tiles, QWidget* parent)
    : QWidget(parent), settings_(new QToolButton(this)), menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("appbar"));
  // The strip below the bar holds its shadow.
  setFixedHeight(kBarHeight + 2 * kShadowDepth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* row = new QHBoxLayout(this);
  // The bottom margin of 11 keeps the children inside the 56 px bar, clear of the shadow strip.
  // That leaves 50 px of height, matching the logo.
  row->setContentsMargins(16, 3, 8, 3 + 2 * kShadowDepth);
  row->setSpacing(8);

  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("appbar_logo"));
  logo->setFixedSize(80, 50);
  logo->setAlignment(Qt::AlignCenter);
  // If the image does not load, the label stays empty but keeps its 80 by 50 room.
  const QPixmap image = Assets::image(QStringLiteral("assets/images/marca.png"));
  if (!image.isNull()) {
    // The logo is scaled in device pixels and then tagged with the ratio, so it shows at 80 by 50
    // logical pixels but sharp. At ratio 2 it fits within 160 by 100, keeping its aspect.
    const qreal dpr = devicePixelRatioF();
    QPixmap fitted =
        image.scaled(QSize(80, 50) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(dpr);
    logo->setPixmap(fitted);
  }
  row->addWidget(logo);
  row->addStretch(1);

  const ColorsApp& c = ColorsApp::instance();
  settings_->setObjectName(QStringLiteral("appbar_settings"));
  settings_->setToolTip(QStringLiteral("Configurações"));
  settings_->setAccessibleName(QStringLiteral("Configurações"));
  settings_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Settings, c.grey600));
  settings_->setIconSize(QSize(24, 24));
  settings_->setFixedSize(48, 48);
  settings_->setAutoRaise(true);
  // A radius of 24 on a 48 px button makes the hover and pressed backgrounds circles.
  settings_->setStyleSheet(
      QString("QToolButton { border: none; border-radius: 24px; background: transparent; }"
              "QToolButton:hover { background: " +
              ColorsApp::css(ColorsApp::instance().black8) +
              "; }"
              "QToolButton:pressed { background: " +
              ColorsApp::css(ColorsApp::instance().black16) + "; }"));
  settings_->setCursor(Qt::PointingHandCursor);
  row->addWidget(settings_);

  menu_->setObjectName(QStringLiteral("appbar_menu"));
  menu_->setStyleSheet(QStringLiteral("QMenu { background: white; padding: 0px; border: none; }"));
  for (const ConfigMenuTile& tile : ConfigMenuTile::settingsTiles(tiles)) {
    auto* rowWidget = new TileMenuRow(tile, menu_);
    // The QWidgetAction puts the custom row into the menu. The action also carries the tile's
    // label as its text.
    auto* action = new QWidgetAction(menu_);
    action->setText(tile.label);
    action->setDefaultWidget(rowWidget);
    menu_->addAction(action);
    // The menu closes first, so the screen the row opens is not covered by it.
    connect(rowWidget, &TileMenuRow::activated, menu_, &QMenu::close);
  }
  connect(settings_, &QToolButton::clicked, this, &CustomAppbar::openMenu);
}

void CustomAppbar::openMenu() {
  // With no settings tiles the menu never opens.
  if (menu_->actions().isEmpty()) return;
  const QSize size = menu_->sizeHint();
  const QPoint anchor = settings_->mapToGlobal(QPoint(settings_->width(), settings_->height()));
  // The anchor is the button's bottom-right corner in global coordinates. Moving left by the menu
  // width lines up the menu's right edge with it: anchor (1000, 60) and a 260 px menu pop at (740,
  // 60).
  menu_->popup(QPoint(anchor.x() - size.width(), anchor.y()));
}

void CustomAppbar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect bar(0, 0, width(), kBarHeight);
  p.fillRect(bar, ColorsApp::instance().grey50);
  // Shadow of depth 4 falling on the page below.
  QLinearGradient shade(0, kBarHeight, 0, height());
  shade.setColorAt(0.0, ColorsApp::instance().black24);
  shade.setColorAt(0.35, ColorsApp::instance().black9);
  shade.setColorAt(1.0, Qt::transparent);
  p.fillRect(QRect(0, kBarHeight, width(), height() - kBarHeight), shade);
}
