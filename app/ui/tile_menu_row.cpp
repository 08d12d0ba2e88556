/*
 * Draws and drives one settings-menu row. paintEvent picks the background from pressed_, hovered_
 * and focus, then draws the tinted icon, the label and a bottom divider. The mouse, key and hover
 * handlers only set those flags, repaint, and call run() when a choice is complete.
 */
#include "ui/tile_menu_row.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/colors_app.h"
#include "ui/painted_icons.h"
#include "ui/text_styles.h"

TileMenuRow::TileMenuRow(const ConfigMenuTile& tile, QWidget* parent)
    : QWidget(parent), tile_(tile) {
  setFixedSize(kWidth, kHeight);
  setObjectName(QStringLiteral("menu_") + tile.label);
  setAccessibleName(tile.label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
}

void TileMenuRow::paintEvent(QPaintEvent*) {
  const ColorsApp& c = ColorsApp::instance();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Pressed outranks hover and focus. A row that only has keyboard focus gets the same light shade
  // as a hovered one.
  if (pressed_)
    p.fillRect(rect(), c.grey300);
  else if (hovered_ || hasFocus())
    p.fillRect(rect(), c.grey100);

  constexpr int kLeft = 16;
  constexpr int kIcon = 24;
  // The icon is rendered at device resolution and scaled into the 24 px logical rect. At a pixel
  // ratio of 2 that is 48 px drawn into 24.
  const QPixmap icon = PaintedIcons::tinted(tile_.icon, kIcon * devicePixelRatio(), c.grey400);
  const QRectF iconRect(kLeft, (height() - kIcon) / 2.0, kIcon, kIcon);
  if (!icon.isNull()) p.drawPixmap(iconRect, icon, QRectF(icon.rect()));

  // With the 16 px margin, the 24 px icon and the 20 px gap, the text starts at 60. On a 260 px
  // row it is 192 wide, and it stops 1 px above the divider.
  const int textLeft = kLeft + kIcon + 20;
  p.setPen(QColor(0x1F, 0x1F, 0x1F));
  p.setFont(TextStyles::textRegular(15));
  p.drawText(QRect(textLeft, 0, width() - textLeft - 8, height() - 1),
             Qt::AlignVCenter | Qt::AlignLeft, tile_.label);

  p.fillRect(QRect(0, height() - 1, width(), 1), c.grey300);
}

void TileMenuRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void TileMenuRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  // The action runs only if the left-button press began on this row and the release happens inside
  // it, so dragging off the row cancels the choice.
  if (wasPressed && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()))
    run();
}

void TileMenuRow::keyPressEvent(QKeyEvent* event) {
  // Return, Enter and Space choose the row at once. Other keys fall through to QWidget's default
  // handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    run();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TileMenuRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void TileMenuRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void TileMenuRow::run() {
  // The action may take this row away: keep our own copy of it.
  const auto action = tile_.action;
  emit activated();
  if (action) action();
}
