#include "framework/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

ModalOverlay::ModalOverlay(QWidget* target, const QColor& veil)
    : QWidget(target->window()), veil_(veil), host_(target->window()) {
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  previousFocus_ = host_->focusWidget();
  host_->installEventFilter(this);
  qApp->installEventFilter(this);
  cover();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

ModalOverlay::~ModalOverlay() {
  if (qApp) qApp->removeEventFilter(this);
}

void ModalOverlay::setContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->show();
  cover();
}

void ModalOverlay::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  qApp->removeEventFilter(this);
  host_->removeEventFilter(this);
  // Give the focus back only if it is still ours (nothing else took it meanwhile).
  const bool hadFocus = host_->focusWidget() == this;
  hide();
  if (hadFocus && previousFocus_ && previousFocus_->isVisible())
    previousFocus_->setFocus(Qt::OtherFocusReason);
  deleteLater();
}

void ModalOverlay::cover() {
  setGeometry(host_->rect());
  if (content_) {
    const QSize s = content_->sizeHint().expandedTo(content_->minimumSize());
    content_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
  }
}

void ModalOverlay::resizeEvent(QResizeEvent*) {
  if (content_) {
    const QSize s = content_->sizeHint().expandedTo(content_->minimumSize());
    content_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
  }
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), veil_);
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
  event->accept();
}
bool ModalOverlay::focusNextPrevChild(bool) {
  return true;
}

bool ModalOverlay::blocks(QObject* receiver) const {
  if (!receiver || !receiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(receiver);
  return widget->window() == host_;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_) {
    switch (event->type()) {
      case QEvent::Resize:
        cover();
        break;
      case QEvent::ChildAdded:
        // A page added to the window after us must not end up above the veil.
        QTimer::singleShot(0, this, [this] {
          if (!dismissed_) raise();
        });
        break;
      default:
        break;
    }
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      if (blocks(watched)) {
        event->accept();
        return true;
      }
      break;
    case QEvent::FocusIn:
      // Something under the veil took the focus (code, or a click's focus change that happens
      // before any filter): remember it as the one to restore and keep the keys ourselves.
      if (blocks(watched) && watched != this) {
        previousFocus_ = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, this, [this] {
          if (!dismissed_) setFocus(Qt::OtherFocusReason);
        });
      }
      break;
    case QEvent::ShortcutOverride:
      // Accepting the override keeps the window's shortcuts from firing under the veil.
      if (blocks(watched)) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}
