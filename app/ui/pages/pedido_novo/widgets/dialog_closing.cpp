/*
 * Turns a dialog's closing into an awaitable, waiting on ModalOverlay::closed through a guarded
 * pointer.
 */
#include "pages/pedido_novo/widgets/dialog_closing.h"

#include <QPointer>

#include "framework/content_dialog.h"

QCoro::Task<void> DialogClosing::waitFor(ContentDialog* dialog) {
  const QPointer<ModalOverlay> overlay(dialog);
  co_await ModalOverlay::closed(overlay);
}
