#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "features/configuracao/configuracao_dados.h"
#include "features/configuracao/configuracao_state.h"
#include "fotos/baixa_fotos.h"
#include "local/backup_bd.h"
#include "repositories/configuracao/configuracao_repository.h"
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
  // (empty, or not a plain file name); empty when it can.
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
  // "Enviar Backup Local": `loading`, the backup, `loaded`; true when the copy arrived whole.
  QCoro::Task<bool> criarBackupBD();
  // The unsent orders that a restore would lose (`loading`, then `loaded`); nothing when they
  // could not be read.
  QCoro::Task<std::optional<QList<Row>>> pedidosNaoEnviados();
  // "Restaurar Backup Local": `loading`, the restore, then `loaded` (with `dados` read again
  // from the restored file). Refused while unsent orders exist unless `confirmadoDuasVezes`.
  QCoro::Task<RestauracaoBD> restaurarBackupBD(bool confirmadoDuasVezes);

  // --- Texts ---

  // "inicio - fim", each "0" when absent or empty.
  static QString textoFaixa(const QVariantMap& faixa);
  // Why `texto` cannot be the next order number; empty when it can (digits only, as many as the
  // order number field holds with the stored "novopedido", or empty).
  static QString textoFaixaInvalido(const QString& texto);
  struct Mensagem {
    bool sucesso = false;
    QString texto;
  };
  // What the representative is told about a restore.
  static Mensagem mensagemRestauracao(RestauracaoBD resultado);

 private:
  void falhar(const QString& mensagem);

  std::shared_ptr<ConfiguracaoRepository> repository_;
  QPointer<CancelToken> fotos_;  // the running photo download's token
};
