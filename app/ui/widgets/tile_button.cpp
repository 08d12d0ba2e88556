/*
 * Base for the tile drawings. A click, Enter or Return calls run, which emits activated and then
 * runs the tile's action. Focus changes trigger a repaint so the subclasses can show their
 * highlight.
 */
#include "widgets/tile_button.h"

#include <QKeyEvent>

TileButton::TileButton(const ConfigMenuTile& tile, QWidget* parent)
    : QAbstractButton(parent), tile_(tile) {
  setText(tile.label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, &TileButton::run);
}

void TileButton::keyPressEvent(QKeyEvent* event) {
  // Return and Enter are handled here; every other key, Space included, goes to the base button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void TileButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void TileButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

void TileButton::run() {
  // The action may take this widget away (navigation, logout): keep our own copy of it.
  const auto action = tile_.action;
  emit activated();
  if (action) action();
}
