/*
 * Forwards the dialog's closed signal to a relay on the coroutine's own frame and awaits the
 * relay. A null dialog completes at once.
 */
#include "pages/pedido/novo/widgets/fechamento_dialogo.h"

#include <qcoro/qcorosignal.h>

#include "framework/content_dialog.h"

QCoro::Task<void> FechamentoDialogo::aguardar(ContentDialog* dialog) {
  if (!dialog) co_return;
  FechamentoDialogo relay;
  QObject::connect(dialog, &ContentDialog::closed, &relay, &FechamentoDialogo::fechado);
  co_await qCoro(&relay, &FechamentoDialogo::fechado);
}
