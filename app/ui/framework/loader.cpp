#include "framework/loader.h"

#include <QHash>
#include <QPointer>

#include "framework/modal_overlay.h"
#include "theme/colors_app.h"
#include "widgets/spinner.h"

namespace {
// One loader per screen; keyed by the screen so a screen only ever closes its own.
QHash<const QWidget*, QPointer<ModalOverlay>>& openLoaders() {
  static QHash<const QWidget*, QPointer<ModalOverlay>> loaders;
  return loaders;
}
}  // namespace

void Loader::show(QWidget* page, bool& flag) {
  if (flag) return;
  flag = true;
  if (!page) return;
  auto* overlay = new ModalOverlay(page, {.name = QStringLiteral("loader"),
                                          .title = QStringLiteral("Carregando"),
                                          .veil = ColorsApp::instance().veilLight,  // white at 54%
                                          .cancellable = false});
  overlay->setContent(
      new Spinner(Spinner::Kind::ThreeArchedCircles, ColorsApp::instance().primary, 120));
  openLoaders().insert(page, overlay);
  // A screen that goes away takes its loader with it.
  QObject::connect(page, &QObject::destroyed, overlay, [overlay, page] {
    openLoaders().remove(page);
    overlay->dismiss();
  });
}

void Loader::hide(QWidget* page, bool& flag) {
  if (!flag) return;
  flag = false;
  if (!page) return;
  const QPointer<ModalOverlay> overlay = openLoaders().take(page);
  if (overlay) overlay->dismiss();
}

QWidget* Loader::overlayOf(const QWidget* page) {
  return openLoaders().value(page);
}
