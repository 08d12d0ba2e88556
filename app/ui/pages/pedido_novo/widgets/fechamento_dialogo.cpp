/*
 * The same wait as DialogClosing, as a static member: it suspends until the dialog's overlay
 * reports closed.
 */
#include "pages/pedido_novo/widgets/fechamento_dialogo.h"

#include <QPointer>

#include "framework/content_dialog.h"

QCoro::Task<void> FechamentoDialogo::aguardar(ContentDialog* dialog) {
  const QPointer<ModalOverlay> overlay(dialog);
  co_await ModalOverlay::closed(overlay);
}
