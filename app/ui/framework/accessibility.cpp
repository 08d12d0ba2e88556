#include "framework/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "framework/banner.h"
#include "framework/modal_overlay.h"
#include "theme/colors_app.h"

namespace {

// A plain container (a window, a screen, a panel). While an overlay covers it, its only child
// for a screen reader is that overlay: what is beneath can neither be read nor reached.
class CoveredContainer : public QAccessibleWidget {
 public:
  explicit CoveredContainer(QWidget* widget) : QAccessibleWidget(widget) {}

  int childCount() const override {
    return ModalOverlay::topOver(widget()) ? 1 : QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    if (ModalOverlay* top = ModalOverlay::topOver(widget()))
      return index == 0 ? QAccessible::queryAccessibleInterface(top) : nullptr;
    return QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (ModalOverlay* top = ModalOverlay::topOver(widget()))
      return child && child->object() == top ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
  }
};

// An overlay: a modal dialog named after its title.
class OverlayDialog : public CoveredContainer {
 public:
  explicit OverlayDialog(QWidget* widget) : CoveredContainer(widget) {}

  QAccessible::Role role() const override { return QAccessible::Dialog; }
  QAccessible::State state() const override {
    QAccessible::State s = CoveredContainer::state();
    s.modal = true;
    return s;
  }
};

// A banner: an alert, named with its text.
class BannerAlert : public QAccessibleWidget {
 public:
  explicit BannerAlert(QWidget* widget) : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    return s;
  }
};

// A tool button whose press opens a list of choices. Qt shows the menu of a button only when
// the button is split in two; here the whole button opens it, and the list must still be there
// for a screen reader to read and choose from.
class ChoiceButton : public QAccessibleWidget {
 public:
  explicit ChoiceButton(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

  QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    // The label beside it (or its own name) and what is chosen now.
    const QString label = QAccessibleWidget::text(QAccessible::Name);
    const QString chosen = button()->text();
    if (label.isEmpty()) return chosen;
    if (chosen.isEmpty() || chosen == label) return label;
    return label + QStringLiteral(": ") + chosen;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.hasPopup = true;
    s.pressed = button()->isDown();
    return s;
  }
  int childCount() const override { return button()->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && button()->menu() ? QAccessible::queryAccessibleInterface(button()->menu())
                                          : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && button()->menu() && child->object() == button()->menu() ? 0 : -1;
  }
  QStringList actionNames() const override {
    return {QAccessibleActionInterface::showMenuAction(),
            QAccessibleActionInterface::pressAction()};
  }
  void doAction(const QString& name) override {
    if (!button()->isEnabled()) return;
    if (name == showMenuAction() || name == pressAction())
      // The menu runs until a choice is made: the caller (a screen reader's request) is
      // answered first.
      QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
  }
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // The first call names the object's own class; later ones its base classes.
  if (key == QLatin1String(object->metaObject()->className())) {
    if (qobject_cast<ModalOverlay*>(widget)) return new OverlayDialog(widget);
    if (qobject_cast<Banner*>(widget)) return new BannerAlert(widget);
    auto* button = qobject_cast<QToolButton*>(widget);
    if (button && button->popupMode() == QToolButton::InstantPopup) return new ChoiceButton(button);
  }
  if (key == QLatin1String("QWidget")) return new CoveredContainer(widget);
  return nullptr;
}

// A ring around the button that has the keyboard: the screens' buttons are drawn flat by their
// style sheets, which leaves them no focus frame of their own.
class FocusRing : public QFocusFrame {
 public:
  using QFocusFrame::QFocusFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ColorsApp::instance().primary.darker(140), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
};

// Enter on a focused button presses it. Qt does so only for the default button of a dialog
// window; these screens and in-window dialogs have none. The button that gets the keyboard by
// Tab (or from a dialog that opens on it) is ringed; one that a click focuses is not.
class KeyboardHelp : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) ring(watched, event);
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->hasFocus() || !widget->isEnabled()) return false;
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
      if (push->autoDefault() || push->isDefault()) return false;  // Qt presses it already
      if (push->menu())
        QMetaObject::invokeMethod(push, &QPushButton::showMenu, Qt::QueuedConnection);
      else
        push->click();
      return true;
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
      if (tool->menu() && tool->popupMode() != QToolButton::DelayedPopup)
        QMetaObject::invokeMethod(tool, &QToolButton::showMenu, Qt::QueuedConnection);
      else
        tool->click();
      return true;
    }
    return false;
  }

 private:
  void ring(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool byKeyboard = reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
                            reason != Qt::ActiveWindowFocusReason;
    // Inside a menu the menu shows the current row itself.
    if (button && byKeyboard && !qobject_cast<QMenu*>(button->window())) {
      if (!ring_) ring_ = new FocusRing(button);
      ring_->setWidget(button);
      ring_->show();
    } else if (ring_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      ring_->setWidget(nullptr);
      ring_->hide();
    }
  }

  QPointer<FocusRing> ring_;
};

}  // namespace

namespace Accessibility {

void install() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  QAccessible::installFactory(&factory);
  qApp->installEventFilter(new KeyboardHelp);
}

void coverChanged(ModalOverlay* overlay) {
  if (!overlay || !QAccessible::isActive()) return;
  QAccessibleEvent reorder(overlay->host(), QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reorder);
  QAccessibleEvent dialog(
      overlay, overlay->isDismissed() ? QAccessible::DialogEnd : QAccessible::DialogStart);
  QAccessible::updateAccessibility(&dialog);
}

void announce(QWidget* alert) {
  if (!alert || !QAccessible::isActive()) return;
  QAccessibleEvent event(alert, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

}  // namespace Accessibility
