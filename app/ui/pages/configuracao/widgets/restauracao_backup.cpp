/*
 * Runs the restore of a local backup as a single coroutine: prepare the copy, ask one or two
 * confirmations, restore, then report. mostrar turns a backup message into the page's success,
 * info or error banner according to its kind. Each await is followed by a check that the page
 * still exists.
 */
#include "pages/configuracao/widgets/restauracao_backup.h"

#include <QPointer>

#include "framework/base_state.h"
#include "framework/confirm_dialog.h"
#include "framework/notice_dialog.h"

namespace RestauracaoBackup {

void mostrar(BasePage* page, const TextosBackup::Mensagem& m) {
  switch (m.tipo) {
    case TextosBackup::Mensagem::Tipo::sucesso:
      page->showSuccess(m.texto);
      break;
    case TextosBackup::Mensagem::Tipo::informacao:
      page->showInfo(m.texto);
      break;
    case TextosBackup::Mensagem::Tipo::erro:
      page->showError(m.texto);
      break;
  }
}

namespace {

ConfirmDialog::Options opcoes(const TextosBackup::Pergunta& p) {
  ConfirmDialog::Options o;
  o.title = p.titulo;
  o.text = p.texto;
  o.noText = p.nao;
  o.yesText = p.sim;
  o.dismissible = false;
  return o;
}

}  // namespace

QCoro::Task<void> run(BasePage* page, ConfiguracaoController* controller) {
  namespace T = TextosBackup;
  QPointer<BasePage> self(page);
  // The page owns the controller: while the page is there, so is the controller.
  if (controller->transferindo()) co_return;
  // The copy comes down and is checked first, so that the question can say what comes back;
  // nothing local changes before the answer.
  const ConfiguracaoController::CopiaPreparada preparada =
      co_await controller->prepararRestauracao();
  if (!self) co_return;
  // Without a summary the preparation failed. Its failure code is wrapped in a result so that the
  // restore's own message texts apply.
  if (!preparada.resumo) {
    ResultadoRestauracao falha;
    falha.resultado = preparada.falha;
    mostrar(page, T::mensagemRestauracao(falha));
    co_return;
  }
  const ResumoBackup resumo = *preparada.resumo;

  const ConfirmDialog::Options primeira = opcoes(T::perguntaRestauracao(resumo));
  const bool sim = co_await ConfirmDialog::ask(page, primeira);
  if (!self) co_return;
  // Declining either question discards the prepared copy. The flag tells the cancel text whether
  // it was the second question.
  if (!sim) {
    controller->descartarRestauracao();
    page->showInfo(T::textoRestauracaoCancelada(false));
    co_return;
  }

  const std::optional<TextosBackup::Pergunta> segundaPergunta =
      T::segundaPerguntaRestauracao(resumo);
  // A second question exists only for some summaries, and the restore is told whether it was asked
  // and accepted.
  const bool emRisco = segundaPergunta.has_value();
  if (segundaPergunta) {
    const ConfirmDialog::Options segunda = opcoes(*segundaPergunta);
    const bool deNovo = co_await ConfirmDialog::ask(page, segunda);
    if (!self) co_return;
    if (!deNovo) {
      controller->descartarRestauracao();
      page->showInfo(T::textoRestauracaoCancelada(true));
      co_return;
    }
  }

  // The restore runs only after every question asked was answered yes.
  const ResultadoRestauracao resultado = co_await controller->restaurarBackupBD(emRisco);
  if (!self) co_return;
  mostrar(page, T::mensagemRestauracao(resultado));
  // Some results also bring a notice dialog, which is awaited after the banner.
  if (const std::optional<TextosBackup::Aviso> aviso = T::avisoRestauracao(resultado)) {
    NoticeDialog::Options o;
    o.title = aviso->titulo;
    o.lines = aviso->linhas;
    o.buttonText = aviso->botao;
    co_await NoticeDialog::show(page, o);
  }
}

}  // namespace RestauracaoBackup
