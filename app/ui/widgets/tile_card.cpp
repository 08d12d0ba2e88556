/*
 * Paints a home-screen card: a grey area, a shadowed rounded face inset by 4 px, and the icon, a
 * divider and the wrapped label centred as one block. The card's size and icon size are fixed at
 * construction by the small-display check.
 */
#include "widgets/tile_card.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/shadow.h"

namespace {
constexpr int kCardInset = 4;  // the card's margin on its grey area
constexpr int kShadowDepth = 6;
}  // namespace

TileCard::TileCard(const ConfigMenuTile& tile, QWidget* parent) : TileButton(tile, parent) {
  const bool small = ConfigMenuTile::smallDisplay(parent);
  iconSize_ = small ? 60 : 100;
  setFixedSize(small ? QSize(150, 160) : QSize(175, 220));
  setObjectName(QStringLiteral("card_") + tile.label);
}

void TileCard::paintEvent(QPaintEvent*) {
  const ColorsApp& c = ColorsApp::instance();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), c.grey100);

  const QRectF card = QRectF(rect()).adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
  Shadow::paint(p, card, 4, kShadowDepth, ColorsApp::instance().black27);
  QPainterPath shape;
  shape.addRoundedRect(card, 4, 4);
  QColor face = Qt::white;
  // Pressed wins over hover and focus.
  if (isDown())
    face = ColorsApp::instance().grey200;
  else if (underMouse() || hasFocus())
    face = ColorsApp::instance().primaryTint;
  p.fillPath(shape, face);

  // Icon, divider and label stacked and centred as one block.
  const QFont font = TextStyles::textBold(14);
  const QFontMetrics fm(font);
  // 8 px on each side; drawText below uses the same width, so the measured height matches the
  // drawn wrapping.
  const int labelWidth = static_cast<int>(card.width()) - 16;
  const QRect labelBox = fm.boundingRect(QRect(0, 0, labelWidth, 1000),
                                         Qt::AlignHCenter | Qt::TextWordWrap, tile().label);
  const int blockHeight = iconSize_ + 16 + 2 + 8 + labelBox.height() + 8;
  // For example, a 100 px icon and a 20 px label give a block of 154 px that starts 77 px above
  // the card's centre.
  qreal y = card.center().y() - blockHeight / 2.0;

  const QRectF iconRect(card.center().x() - iconSize_ / 2.0, y, iconSize_, iconSize_);
  // The pixmap is rendered at device pixels and drawn into the logical rect, so it stays sharp on
  // high-DPI screens.
  const QPixmap icon = PaintedIcons::tinted(tile().icon, iconSize_ * devicePixelRatio(), c.primary);
  if (!icon.isNull()) p.drawPixmap(iconRect, icon, QRectF(icon.rect()));
  y += iconSize_ + 8;

  // The divider is 2 px tall, sits 14 px in from each side and lies 7 px down its 16 px band.
  p.fillRect(QRectF(card.left() + 14, y + 7, card.width() - 28, 2), ColorsApp::instance().black12);
  y += 16 + 8;

  p.setPen(ColorsApp::instance().tileText);
  p.setFont(font);
  p.drawText(QRectF(card.left() + 8, y, labelWidth, labelBox.height()),
             Qt::AlignHCenter | Qt::TextWordWrap, tile().label);
}
