/*
 * Paints a fixed 260 × 48 settings row. The background is shaded when pressed, hovered or focused.
 * A grey 24 px icon sits 16 px from the left, the label follows after a 20 px gap, and a 1 px
 * divider runs along the bottom.
 */
#include "widgets/tile_menu_row.h"

#include <QPainter>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

TileMenuRow::TileMenuRow(const ConfigMenuTile& tile, QWidget* parent) : TileButton(tile, parent) {
  setFixedSize(kWidth, kHeight);
  setObjectName(QStringLiteral("menu_") + tile.label);
  setMouseTracking(true);
}

void TileMenuRow::paintEvent(QPaintEvent*) {
  const ColorsApp& c = ColorsApp::instance();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isDown())
    p.fillRect(rect(), c.grey300);
  else if (underMouse() || hasFocus())
    p.fillRect(rect(), c.grey100);

  constexpr int kLeft = 16;
  constexpr int kIcon = 24;
  const QPixmap icon = PaintedIcons::tinted(tile().icon, kIcon * devicePixelRatio(), c.grey400);
  // Centred vertically: (48 − 24) / 2 = 12 px from the top.
  const QRectF iconRect(kLeft, (height() - kIcon) / 2.0, kIcon, kIcon);
  if (!icon.isNull()) p.drawPixmap(iconRect, icon, QRectF(icon.rect()));

  const int textLeft = kLeft + kIcon + 20;
  p.setPen(ColorsApp::instance().tileText);
  p.setFont(TextStyles::textRegular(15));
  // The label starts at x = 60, and its box stops 1 px short of the bottom so it stays off the
  // divider.
  p.drawText(QRect(textLeft, 0, width() - textLeft - 8, height() - 1),
             Qt::AlignVCenter | Qt::AlignLeft, tile().label);

  p.fillRect(QRect(0, height() - 1, width(), 1), c.grey300);
}
