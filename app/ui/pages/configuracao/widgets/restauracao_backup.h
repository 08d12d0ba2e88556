#pragma once

#include <qcoro/qcorotask.h>

#include "features/configuracao/configuracao_controller.h"

class BasePage;

// "Restaurar Backup Local" on the settings screen: the copy comes down and is checked, the
// questions are asked (the second one while unsent orders exist), the copy takes the file's
// place, and every outcome is told over `page`. `controller` is the page's own.
namespace RestauracaoBackup {

QCoro::Task<void> run(BasePage* page, ConfiguracaoController* controller);

// A backup's message (the restore's or the upload's) as the banner of its kind.
void mostrar(BasePage* page, const TextosBackup::Mensagem& mensagem);

}  // namespace RestauracaoBackup
