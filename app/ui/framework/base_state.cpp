#include "framework/base_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <exception>

#include "framework/loader.h"
#include "framework/messages.h"
#include "framework/navigator.h"
#include "util/diagnostic_log.h"

namespace {

QCoro::Task<void> aguardarGuardado(QPointer<BasePage> page, QCoro::Task<void> trabalho,
                                   QString contexto, QString mensagem) {
  try {
    co_await std::move(trabalho);
  } catch (const std::exception& e) {
    DiagnosticLog::line(contexto, QString::fromUtf8(e.what()));
    if (page && !mensagem.isEmpty()) page->showError(mensagem);
  } catch (...) {
    DiagnosticLog::line(contexto, QStringLiteral("falha desconhecida"));
    if (page && !mensagem.isEmpty()) page->showError(mensagem);
  }
}

}  // namespace

BasePage::BasePage(QWidget* parent) : QWidget(parent) {}

BasePage::~BasePage() {
  if (loaderOpen_) Loader::hide(this, loaderOpen_);
}

void BasePage::showLoader() {
  Loader::show(this, loaderOpen_);
}
void BasePage::hideLoader() {
  Loader::hide(this, loaderOpen_);
}
void BasePage::showError(const QString& text) {
  Messages::showError(this, text);
}
void BasePage::showInfo(const QString& text) {
  Messages::showInfo(this, text);
}
void BasePage::showSuccess(const QString& text) {
  Messages::showSuccess(this, text);
}

Navigator* BasePage::navigator() const {
  return Navigator::of(this);
}

void BasePage::guarded(QCoro::Task<void> trabalho, const QString& contexto,
                       const QString& mensagem) {
  // The task runs on by itself once started; the wrapper keeps it until it ends.
  aguardarGuardado(QPointer<BasePage>(this), std::move(trabalho), contexto, mensagem);
}

void BasePage::becameTopAgain() {
  // Before its first frame the screen loads in onReady() anyway.
  if (!ready_) return;
  onTopAgain();
  emit toppedAgain();
}

bool BasePage::event(QEvent* e) {
  if (e->type() == QEvent::Show && !readyScheduled_ && !watchingPaint_) {
    // A body that covers the screen with opaque widgets (a full-size list or scroll area) is
    // drawn without the screen itself getting a paint event: watch the descendants too, until
    // the first frame.
    watchingPaint_ = true;
    QCoreApplication::instance()->installEventFilter(this);
  }
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::Paint) firstFrameDrawn();
  return handled;
}

bool BasePage::eventFilter(QObject* watched, QEvent* e) {
  if (watchingPaint_ && e->type() == QEvent::Paint && watched->isWidgetType() &&
      isAncestorOf(static_cast<QWidget*>(watched)))
    firstFrameDrawn();
  return QWidget::eventFilter(watched, e);
}

void BasePage::firstFrameDrawn() {
  if (readyScheduled_) return;
  readyScheduled_ = true;
  if (watchingPaint_) {
    watchingPaint_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
  }
  // The first frame is on screen: loading may start, and the loader and banners now have a
  // window to attach to.
  QTimer::singleShot(0, this, [this] {
    ready_ = true;
    onReady();
    emit readied();
  });
}
