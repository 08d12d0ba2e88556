/*
 * Keeps one process-wide pointer to the latest banner and sends the three kinds through it.
 */
#include "framework/messages.h"

#include <QPointer>

#include "framework/banner.h"

namespace {
QPointer<Banner>& visibleBanner() {
  // QPointer goes null on its own once a dismissed banner is deleted.
  static QPointer<Banner> banner;
  return banner;
}

void showBanner(Banner::Kind kind, QWidget* context, const QString& text) {
  QPointer<Banner>& current = visibleBanner();
  // At most one banner exists: the old one goes before the new one appears.
  if (current) delete current.data();
  current = new Banner(kind, text, context);
}
}  // namespace

void Messages::showError(QWidget* context, const QString& text) {
  showBanner(Banner::Kind::Error, context, text);
}
void Messages::showInfo(QWidget* context, const QString& text) {
  showBanner(Banner::Kind::Info, context, text);
}
void Messages::showSuccess(QWidget* context, const QString& text) {
  showBanner(Banner::Kind::Success, context, text);
}

Banner* Messages::current() {
  Banner* banner = visibleBanner().data();
  // A dismissed banner waiting for its deferred deletion counts as none.
  return banner && banner->phase() != Banner::Phase::Gone ? banner : nullptr;
}
