/*
 * Base of the screens. It owns the page's dependency scope and hands loader and message calls to
 * Loader and Messages with the page as their host. It also signals readiness once, after the first
 * paint.
 */
#include "ui/base_state.h"

#include <QEvent>
#include <QTimer>

#include "ui/loader.h"
#include "ui/messages.h"
#include "ui/navigator.h"

BasePage::BasePage(std::unique_ptr<Scope> scope, QWidget* parent)
    : QWidget(parent), scope_(scope ? std::move(scope) : std::make_unique<Scope>()) {}

BasePage::~BasePage() {
  // A loader still open is closed along with the page.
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

bool BasePage::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::Paint && !readyScheduled_) {
    // The first frame is on screen: loading may start, and the loader and banners now have a
    // window to attach to.
    readyScheduled_ = true;
    // The zero timer lets onReady() run after this paint event has returned, and readyScheduled_
    // keeps it to once.
    QTimer::singleShot(0, this, [this] {
      ready_ = true;
      onReady();
      emit readied();
    });
  }
  return handled;
}
