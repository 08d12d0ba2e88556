#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "backup/backup_bd.h"
#include "features/configuracao/configuracao_dados.h"
#include "features/configuracao/configuracao_repository.h"
#include "features/configuracao/configuracao_state.h"
#include "fotos/fotos_produto_download.h"
#include "state/controller.h"
#include "util/cancel_token.h"

// The settings screen's controller: the session data and local options, the order-number range
// override, the photo download and the database backup and restore.
class ConfiguracaoController : public Controller<ConfiguracaoState> {
  Q_OBJECT
 public:
  explicit ConfiguracaoController(std::shared_ptr<ConfiguracaoRepository> repository,
                                  QObject* parent = nullptr);

  // --- Session data and options (read and written at once, without a state) ---

  // What the screen shows at opening: the session's fields, the options from the store, and
  // "Mostrar Estoque" and "Faixa Online" from the session.
  ConfiguracaoDados lerDados() const;
  // Whether `email` differs from the session's: the local database then becomes another file.
  bool mudaBanco(const QString& email) const;
  // Why `email` cannot be saved as the session's e-mail, which names the local database file
  // (empty, or not a file name the database accepts: DatabaseHelper::usuarioNomeiaArquivo);
  // empty when it can.
  static QString usuarioInvalido(const QString& email);
  // "Salvar": writes the options "adddireto", "novopedido", "faixaonline", "negociacao" and
  // "produtoTabela", and the session with the edited codigo, nome, email, host and ftpfotos
  // (trimmed). Answers the refusal's message, writing nothing, when the e-mail is empty or
  // cannot name a database file.
  std::optional<QString> salvar(const ConfiguracaoDados& dados);
  // "Destacar Itens" is stored as soon as it is tapped: "1" on, "0" off.
  void destacarItens(bool destacar);

  // --- Operations with states ---

  // `loading`, then `loaded` with `dados` (the PARAMETR row); "Erro ao buscar os Dados".
  QCoro::Task<void> findConfig();
  // `loading`, then `loaded` with `faixa`; "Erro ao buscar Faixa".
  QCoro::Task<void> findFaixa();
  // The override of the next order number: writes `texto` under "mudarfaixa" (empty removes
  // the override) and the range in force under "faixa"; `loaded` with `faixa`. A text that is
  // not a number is refused with textoFaixaInvalido; a failure publishes "Erro ao salvar Faixa
  // Atual". True when stored.
  QCoro::Task<bool> mudarFaixa(QString texto);
  // Every product's photo, one after the other: `sync` with the progress before each one,
  // `loaded` at the end in every case (a photo that cannot be fetched is skipped). Does nothing
  // while a download is running.
  QCoro::Task<FotosProduto::ResultadoBaixaFotos> baixarTodasFotos();
  // Stops the photo download (the photo in flight is abandoned, stored photos stay).
  void cancelarFotos();
  bool baixandoFotos() const { return !fotos_.isNull(); }
  // "Enviar Backup Local": `sync` with the upload's progress in `transferencia` (the
  // copy is taken first), then `loaded`. `cancelado` when cancelarBackup() stopped it.
  QCoro::Task<EnvioBD> criarBackupBD();
  // Stops the running upload or download of a backup; the server's copy and the local file stay
  // as they were.
  void cancelarBackup();
  bool transferindo() const { return !transferencia_.isNull(); }
  // The unsent orders that a restore would lose (`loading`, then `loaded`); nothing when they
  // could not be read.
  QCoro::Task<std::optional<QList<Row>>> pedidosNaoEnviados();

  // What "Restaurar Backup Local" found before asking anything: the copy's description, or why
  // there is none.
  struct CopiaPreparada {
    std::optional<ResumoBackup> resumo;
    RestauracaoBD falha = RestauracaoBD::falhaLocal;
  };
  // First step of "Restaurar Backup Local": `sync` with the download's progress, then `loaded`.
  // The checked copy waits in the controller for restaurarBackupBD() or descartarRestauracao()
  // (or the screen's end, which drops it). Nothing local changes.
  QCoro::Task<CopiaPreparada> prepararRestauracao();
  void descartarRestauracao();
  // "Restaurar Backup Local" once answered: `loading`, the copy prepared before takes the local
  // file's place (without one, the whole restore runs here), then `loaded` (with `dados` read
  // again from the restored file). Refused while unsent orders exist unless
  // `confirmadoDuasVezes`.
  QCoro::Task<ResultadoRestauracao> restaurarBackupBD(bool confirmadoDuasVezes);

  // --- Texts ---

  // "inicio - fim", each "0" when absent or empty.
  static QString textoFaixa(const QVariantMap& faixa);
  // Why `texto` cannot be the next order number; empty when it can (digits only, as many as the
  // order number field holds with the stored "novopedido", or empty).
  static QString textoFaixaInvalido(const QString& texto);
  struct Mensagem {
    enum class Tipo { sucesso, informacao, erro };
    Tipo tipo = Tipo::erro;
    QString texto;
  };
  // What the representative is told about a backup upload.
  static Mensagem mensagemEnvio(EnvioBD resultado);
  // What the representative is told about a restore: the banner, and for a restore done, the
  // lines of the notice that follows it (the file kept aside, the orders that kept their sent
  // state, the import that brings the company's data up to date again).
  static Mensagem mensagemRestauracao(const ResultadoRestauracao& resultado);
  static QStringList detalhesRestauracao(const ResultadoRestauracao& resultado);
  // The first question of a restore: what comes back and what leaves the active file.
  static QString textoConfirmacao(const ResumoBackup& resumo);
  // The second question, asked while unsent orders exist (or could not be checked).
  static bool pedeSegundaConfirmacao(const ResumoBackup& resumo);
  static QString textoSegundaConfirmacao(const ResumoBackup& resumo);
  // A question of the restore as the dialog shows it.
  struct Pergunta {
    QString titulo;
    QString texto;
    QString nao;
    QString sim;
  };
  // The first question ("Restaurar Backup Local") and the second one, asked only while unsent
  // orders exist or could not be checked (absent otherwise).
  static Pergunta perguntaRestauracao(const ResumoBackup& resumo);
  static std::optional<Pergunta> segundaPerguntaRestauracao(const ResumoBackup& resumo);
  // What is said when the representative answers no to the first question, or (`naSegunda`) to
  // the second one.
  static QString textoRestauracaoCancelada(bool naSegunda);
  // The notice that follows a restore done (see detalhesRestauracao): absent when there is
  // nothing more to say than the banner.
  struct Aviso {
    QString titulo;
    QStringList linhas;
    QString botao;
  };
  static std::optional<Aviso> avisoRestauracao(const ResultadoRestauracao& resultado);
  // The banner when the restore's flow itself fails on the way.
  static QString textoFalhaRestauracao();
  // The progress text of a backup's transfer ("Enviando backup: 45%").
  static QString textoTransferencia(const TransferenciaBackup& t);

 private:
  void falhar(const QString& mensagem);

  void publicarTransferencia(TransferenciaBackup::Sentido sentido, qint64 feitos, qint64 total);
  AcompanhamentoBD acompanhar(TransferenciaBackup::Sentido sentido, CancelToken* token);

  std::shared_ptr<ConfiguracaoRepository> repository_;
  QPointer<CancelToken> fotos_;              // the running photo download's token
  QPointer<CancelToken> transferencia_;      // the running backup transfer's token
  std::shared_ptr<CopiaRestauracao> copia_;  // a restore's copy waiting for the answer
};
