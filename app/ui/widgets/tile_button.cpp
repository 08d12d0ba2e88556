#include "widgets/tile_button.h"

#include <QKeyEvent>
#include <QMouseEvent>

TileButton::TileButton(const ConfigMenuTile& tile, QWidget* parent) : QWidget(parent), tile_(tile) {
  setAccessibleName(tile.label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void TileButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void TileButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()))
    run();
}

void TileButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    run();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TileButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void TileButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void TileButton::run() {
  // The action may take this widget away (navigation, logout): keep our own copy of it.
  const auto action = tile_.action;
  emit activated();
  if (action) action();
}
