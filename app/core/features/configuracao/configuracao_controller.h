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
#include "features/configuracao/textos_backup.h"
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
  // The question before "Usuário" becomes `email`: it names the file this session works on and
  // how many of its orders are not sent (`loading`, then `loaded`).
  QCoro::Task<TextosBackup::Pergunta> perguntaMudancaUsuario(QString email);
  // Why `email` cannot be saved as the session's e-mail, which names the local database file
  // (empty, or not a file name the database accepts: DatabaseHelper::usuarioNomeiaArquivo);
  // empty when it can.
  static QString usuarioInvalido(const QString& email);
  // "Salvar": writes the options "adddireto", "novopedido", "faixaonline", "negociacao" and
  // "produtoTabela", and the session with the edited codigo, nome, email, host and ftpfotos
  // (trimmed). Answers the refusal's message, writing nothing, when the e-mail is empty or
  // cannot name a database file. A new e-mail is recorded as another file of the same
  // representative (BancosLocais), so that the home screen can say where the unsent orders of
  // either file are.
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

  // --- Texts of the range (the backup's are TextosBackup's) ---

  // "inicio - fim", each "0" when absent or empty.
  static QString textoFaixa(const QVariantMap& faixa);
  // Why `texto` cannot be the next order number; empty when it can (digits only, as many as the
  // order number field holds with the stored "novopedido", or empty).
  static QString textoFaixaInvalido(const QString& texto);

 private:

  void publicarTransferencia(TransferenciaBackup::Sentido sentido, qint64 feitos, qint64 total);
  AcompanhamentoBD acompanhar(TransferenciaBackup::Sentido sentido, CancelToken* token);

  std::shared_ptr<ConfiguracaoRepository> repository_;
  QPointer<CancelToken> fotos_;              // the running photo download's token
  QPointer<CancelToken> transferencia_;      // the running backup transfer's token
  std::shared_ptr<CopiaRestauracao> copia_;  // a restore's copy waiting for the answer
};
