#include "framework/modal_overlay.h"

#include <qcoro/qcorosignal.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "framework/accessibility.h"
#include "theme/text_styles.h"

namespace {

// The open overlays, oldest first: one opened later stands above the earlier ones.
QList<QPointer<ModalOverlay>>& openOverlays() {
  static QList<QPointer<ModalOverlay>> overlays;
  return overlays;
}

void forget(ModalOverlay* overlay) {
  openOverlays().removeIf(
      [overlay](const QPointer<ModalOverlay>& o) { return !o || o == overlay; });
}

bool tabbable(const QWidget* w) {
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Carries "closed" to an awaiting caller: an overlay may say it from its destructor (its window
// went first), and a resumption aimed at an object being destroyed is lost.
class ClosedRelay : public QObject {
  Q_OBJECT
 signals:
  void closed();
};

}  // namespace

ModalOverlay::ModalOverlay(QWidget* target, const Options& options)
    : QWidget(options.coverWindow ? target->window() : target),
      options_(options),
      host_(parentWidget()) {
  Accessibility::install();
  setObjectName(options.name);
  setAccessibleName(options.title);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

ModalOverlay::ModalOverlay(QWidget* target, const QColor& veil)
    : ModalOverlay(target, Options{.veil = veil, .cancellable = false}) {}

ModalOverlay::~ModalOverlay() {
  if (qApp) qApp->removeEventFilter(this);
  forget(this);
  finish();
}

void ModalOverlay::setContent(QWidget* content, QWidget* focus) {
  content_ = content;
  content_->setParent(this);
  content_->show();
  if (opened_) {
    place();
    return;
  }
  opened_ = true;
  openOverlays().append(this);
  // The control to give the keyboard back to: the focused one, if it is beneath us.
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !inScope(focused)) focused = host_->window()->focusWidget();
  if (focused && inScope(focused)) previousFocus_ = focused;
  host_->installEventFilter(this);
  qApp->installEventFilter(this);
  place();
  show();
  raise();
  QWidget* first = focus ? focus : firstControl();
  (first ? first : this)->setFocus(Qt::OtherFocusReason);
  Accessibility::coverChanged(this);
}

void ModalOverlay::cancel() {
  dismiss();
}

void ModalOverlay::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  qApp->removeEventFilter(this);
  host_->removeEventFilter(this);
  forget(this);
  // Give the focus back only if it is still ours (nothing else took it meanwhile).
  QWidget* focused = QApplication::focusWidget();
  const bool hadFocus = !focused || inside(focused);
  hide();
  if (hadFocus && previousFocus_ && previousFocus_->isVisible())
    previousFocus_->setFocus(Qt::OtherFocusReason);
  Accessibility::coverChanged(this);
  finish();
  deleteLater();
}

void ModalOverlay::finish() {
  if (finished_) return;
  finished_ = true;
  emit finished();
}

ModalOverlay* ModalOverlay::topOver(const QWidget* host) {
  const auto& overlays = openOverlays();
  for (auto it = overlays.crbegin(); it != overlays.crend(); ++it)
    if (*it && !(*it)->dismissed_ && (*it)->host_ == host) return *it;
  return nullptr;
}

QCoro::Task<void> ModalOverlay::closed(QPointer<ModalOverlay> overlay) {
  if (!overlay || overlay->finished_) co_return;
  auto relay = std::make_unique<ClosedRelay>();
  connect(overlay.data(), &ModalOverlay::finished, relay.get(), &ClosedRelay::closed);
  co_await qCoro(relay.get(), &ClosedRelay::closed);
}

QWidget* ModalOverlay::box(const QString& objectName, QVBoxLayout** layout, int radius) {
  auto* box = new QWidget;
  box->setObjectName(objectName);
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QString("#%1{background:white;border-radius:%2px;}"
                             "QLabel{color:" +
                             ColorsApp::css(ColorsApp::instance().grey900) +
                             ";background:transparent;}")
                         .arg(objectName)
                         .arg(radius));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 20, 24, 12);
  column->setSpacing(16);
  if (layout) *layout = column;
  return box;
}

QLabel* ModalOverlay::title(const QString& text, const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setFont(TextStyles::textMedium(20));
  return label;
}

QPushButton* ModalOverlay::button(const QString& text, const QString& objectName,
                                  const QColor& colour, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumSize(88, 36);
  b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                  "border-radius:7px;font-weight:bold;padding:6px 16px;}")
                       .arg(colour.name()));
  return b;
}

bool ModalOverlay::inScope(const QWidget* widget) const {
  return widget && (widget == host_ || host_->isAncestorOf(widget));
}

bool ModalOverlay::inside(const QWidget* widget) const {
  return widget && (widget == this || isAncestorOf(widget));
}

bool ModalOverlay::covers(const QWidget* widget) const {
  if (!opened_ || dismissed_ || !inScope(widget) || inside(widget)) return false;
  // What an overlay opened after us holds is that overlay's business.
  bool later = false;
  for (const QPointer<ModalOverlay>& o : openOverlays()) {
    if (o == this)
      later = true;
    else if (later && o && o->inside(widget))
      return false;
  }
  return true;
}

QWidget* ModalOverlay::firstControl() const {
  int guard = 0;
  for (QWidget* w = nextInFocusChain(); w && w != this && guard < 100000;
       w = w->nextInFocusChain(), ++guard)
    if (inside(w) && tabbable(w)) return w;
  return nullptr;
}

void ModalOverlay::place() {
  setGeometry(host_->rect());
  if (!content_) return;
  if (options_.fill) {
    content_->setGeometry(
        rect().adjusted(width() / 20, height() / 20, -width() / 20, -height() / 20));
    return;
  }
  int w = options_.maxWidth > 0 ? qMax(options_.minWidth, qMin(options_.maxWidth, width() - 48))
                                : content_->sizeHint().expandedTo(content_->minimumSize()).width();
  w = qMax(w, content_->minimumWidth());
  // A wrapped text is as tall as the width leaves it: the size hint alone would cut a long one.
  const QLayout* layout = content_->layout();
  int h = layout && layout->hasHeightForWidth()
              ? layout->totalHeightForWidth(w)
              : content_->sizeHint().expandedTo(content_->minimumSize()).height();
  h = qMin(h, qMax(80, height() - 48));
  content_->setGeometry(QRect(QPoint((width() - w) / 2, (height() - h) / 2), QSize(w, h)));
}

void ModalOverlay::resizeEvent(QResizeEvent*) {
  if (content_) place();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), options_.veil);
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
  // Keys stay inside the overlay: nothing typed reaches the screen beneath it.
  event->accept();
  if (event->key() == Qt::Key_Escape && options_.cancellable) cancel();
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  pressedSinceOpening_ = true;
  if (options_.dismissible && event->button() == Qt::LeftButton &&
      !(content_ && content_->geometry().contains(event->position().toPoint())))
    cancel();
}

void ModalOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click on the veil is no tap of its own (the first one already
  // was, or it opened us).
  event->accept();
}

bool ModalOverlay::focusNextPrevChild(bool next) {
  // Closing: the keyboard moves on beneath as Qt moves it from any widget that hides.
  if (dismissed_ || !opened_) return QWidget::focusNextPrevChild(next);
  QList<QWidget*> chain;
  int guard = 0;
  for (QWidget* w = nextInFocusChain(); w && w != this && guard < 100000;
       w = w->nextInFocusChain(), ++guard)
    if (inside(w) && tabbable(w)) chain.append(w);
  if (chain.isEmpty()) {
    setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  // The control holding the keyboard, or the one whose part does (a combo box's editor).
  int at = -1;
  for (QWidget* f = QApplication::focusWidget(); f && at < 0 && f != this; f = f->parentWidget())
    at = int(chain.indexOf(f));
  const int n = int(chain.size());
  const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_) {
    switch (event->type()) {
      case QEvent::Resize:
        place();
        break;
      case QEvent::ChildAdded:
        // A page added after us must not end up above the veil.
        QTimer::singleShot(0, this, [this] {
          if (!dismissed_) raise();
        });
        break;
      default:
        break;
    }
  }
  if (!opened_ || dismissed_ || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (inside(widget)) {
        pressedSinceOpening_ = true;
        break;
      }
      [[fallthrough]];
    case QEvent::MouseButtonDblClick:
      // A double click whose first press we never saw began on what opened us: its second
      // click is not for the controls that now stand where it lands.
      if (event->type() == QEvent::MouseButtonDblClick && inside(widget) && widget != this &&
          !pressedSinceOpening_) {
        event->accept();
        return true;
      }
      [[fallthrough]];
    case QEvent::MouseButtonRelease:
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
      if (covers(widget)) {
        event->accept();
        return true;
      }
      break;
    case QEvent::FocusIn:
      if (inside(widget)) {
        lastFocus_ = widget;
      } else if (covers(widget)) {
        // Something beneath took the keyboard (code, or a click's focus change that happens
        // before any filter): remember it as the one to give back and take the keys back.
        previousFocus_ = widget;
        QTimer::singleShot(0, this, [this] {
          if (dismissed_) return;
          QWidget* back = lastFocus_ && lastFocus_->isVisible() ? lastFocus_.data() : nullptr;
          if (!back) back = firstControl();
          (back ? back : this)->setFocus(Qt::OtherFocusReason);
        });
      }
      break;
    case QEvent::ShortcutOverride:
      // Accepting the override keeps the window's shortcuts (the back arrow's Esc among them)
      // from firing while we are open: the key goes to the focused control of the overlay.
      if (covers(widget) || inside(widget)) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

#include "modal_overlay.moc"
#include "theme/colors_app.h"
