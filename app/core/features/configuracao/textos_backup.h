#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "backup/backup_bd.h"
#include "features/configuracao/configuracao_state.h"

// What the settings screen tells the representative about the local database: its backup and
// restore (banners, the questions before a restore, the notice after it, a transfer's progress)
// and what changing "Usuário" does to it. Wording only: the steps are the controller's.
namespace TextosBackup {

struct Mensagem {
  enum class Tipo { sucesso, informacao, erro };
  Tipo tipo = Tipo::erro;
  QString texto;
};
// A question as the dialog shows it.
struct Pergunta {
  QString titulo;
  QString texto;
  QString nao;
  QString sim;
};
// A notice that stays until the representative closes it.
struct Aviso {
  QString titulo;
  QStringList linhas;
  QString botao;
};

// What the representative is told about a backup upload.
Mensagem mensagemEnvio(EnvioBD resultado);
// What the representative is told about a restore: the banner, and for a restore done, the
// lines of the notice that follows it (the file kept aside, the orders that kept their sent
// state, the import that brings the company's data up to date again).
Mensagem mensagemRestauracao(const ResultadoRestauracao& resultado);
QStringList detalhesRestauracao(const ResultadoRestauracao& resultado);
// The first question of a restore: what comes back and what leaves the active file; for a copy
// that cannot say whose it is (an earlier version's), what it holds.
QString textoConfirmacao(const ResumoBackup& resumo);
// The second question, asked while unsent orders exist (or could not be checked).
bool pedeSegundaConfirmacao(const ResumoBackup& resumo);
QString textoSegundaConfirmacao(const ResumoBackup& resumo);
// The first question ("Restaurar Backup Local") and the second one, asked only while unsent
// orders exist or could not be checked (absent otherwise).
Pergunta perguntaRestauracao(const ResumoBackup& resumo);
std::optional<Pergunta> segundaPerguntaRestauracao(const ResumoBackup& resumo);
// What is said when the representative answers no to the first question, or (`naSegunda`) to
// the second one.
QString textoRestauracaoCancelada(bool naSegunda);
// The notice that follows a restore done (see detalhesRestauracao): absent when there is
// nothing more to say than the banner.
std::optional<Aviso> avisoRestauracao(const ResultadoRestauracao& resultado);
// The banner when the restore's flow itself fails on the way.
QString textoFalhaRestauracao();
// The progress text of a backup's transfer ("Enviando backup: 45%").
QString textoTransferencia(const TransferenciaBackup& t);

// The question before "Usuário" changes: the e-mail names the local database file, and the
// session record keeps the new one, so the next start of the program (or the next login with
// that session) opens the new e-mail's file; `pendentes` unsent orders of the current file
// stay in it (-1 when they could not be counted).
Pergunta perguntaMudancaUsuario(const QString& atual, const QString& novo, int pendentes);

}  // namespace TextosBackup
