/*
 * Drives the settings screen. Session data and local options are read and written synchronously
 * through Util::AUTH, Util::salvarSessao and Settings. The coroutine operations publish states
 * through emitState and failures through publishError. Each coroutine keeps a QPointer to the
 * controller and its own copy of repository_: updates after an await are skipped once the
 * controller is gone. The photo download and the backup transfers each run under a CancelToken
 * parented to the controller; while fotos_ or transferencia_ is non-null, a second run of that
 * kind is refused. Restoring takes two steps: prepararRestauracao leaves the checked copy in
 * copia_, and restaurarBackupBD consumes it.
 */
#include "features/configuracao/configuracao_controller.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>

#include "local/bancos_locais.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "pedido/numeracao_pedido.h"
#include "util/diagnostic_log.h"
#include "util/install_settings.h"

namespace {

const QString kErroDados = QStringLiteral("Erro ao buscar os Dados");
// kErroFaixa and kErroSalvarFaixa serve both as the log line and as the published message.
// kErroDados is only published, and its log line reads differently.
const QString kErroFaixa = QStringLiteral("Erro ao buscar Faixa");
const QString kErroSalvarFaixa = QStringLiteral("Erro ao salvar Faixa Atual");

// A session flag is on unless it is "0".
bool ligado(const std::optional<QString>& flag) {
  // An absent flag counts as "0" and so is off; "1" or any other text is on.
  return flag.value_or(QStringLiteral("0")) != u"0";
}

// The value is trimmed first, so " " and an absent value both give "0" in textoFaixa.
QString ouZero(const QVariant& valor) {
  const QString texto = valor.toString().trimmed();
  return texto.isEmpty() ? QStringLiteral("0") : texto;
}

}  // namespace

ConfiguracaoController::ConfiguracaoController(std::shared_ptr<ConfiguracaoRepository> repository,
                                               QObject* parent)
    : Controller<ConfiguracaoState>(ConfiguracaoState{}, parent),
      repository_(std::move(repository)) {}

// Each session field falls back to an empty text. If Util::AUTH throws, the session fields keep
// ConfiguracaoDados's defaults and the failure is logged. The store options below are still read
// either way.
ConfiguracaoDados ConfiguracaoController::lerDados() const {
  ConfiguracaoDados d;
  try {
    const AuthModel& auth = Util::AUTH();
    d.codigo = auth.codigo.value_or(QString());
    d.nome = auth.nome.value_or(QString());
    d.email = auth.email.value_or(QString());
    d.host = auth.host.value_or(QString());
    d.ftpfotos = auth.ftpfotos.value_or(QString());
    d.mostrarEstoque = ligado(auth.mostrarestoque);
    d.faixaOnline = ligado(auth.faixa_online);
  } catch (...) {
    logCaught(QStringLiteral("Erro ao ler a sessão"));
  }
  d.produtoTabela = Settings::produtoTabela.get();
  d.manterNegociacao = Settings::negociacao.get();
  d.addDireto = Settings::adddireto.get();
  d.novoPedido = Settings::novopedido.get();
  // Every value but the text "0" counts as on, the default true included.
  const QVariant destaque = Settings::mostrardestaque.raw();
  d.destacarItens = !destaque.isValid() || destaque.toString() != u"0";
  return d;
}

// The stored e-mail is compared untrimmed against the trimmed argument. A session that throws a
// std::exception counts as a change.
bool ConfiguracaoController::mudaBanco(const QString& email) const {
  try {
    return Util::AUTH().email.value_or(QString()) != email.trimmed();
  } catch (const std::exception&) {
    return true;
  }
}

QCoro::Task<TextosBackup::Pergunta> ConfiguracaoController::perguntaMudancaUsuario(QString email) {
  // self turns null if the controller is destroyed during an await, and every later emitState is
  // then skipped.
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  // The file this session works on until the program closes: the one it opened, which is the
  // e-mail's of the session only until "Usuário" changes.
  const QString aberto = QFileInfo(DatabaseHelper::instance().caminhoBase()).fileName();
  // This drops a trailing ".db": "rep.db" gives "rep". A name without that ending stays whole.
  const QString atual = aberto.endsWith(QStringLiteral(".db")) ? aberto.chopped(3) : aberto;
  // -1 stays when the count cannot be read, which keeps a read failure distinct from a real 0
  // unsent orders.
  int pendentes = -1;
  // The shared_ptr copy keeps the repository alive across the await, even if the controller and
  // its repository_ are gone meanwhile.
  auto repository = repository_;
  try {
    pendentes = co_await repository->contarNaoEnviados();
  } catch (...) {
    logCaught(QStringLiteral("Pedidos não enviados não puderam ser lidos"));
  }
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return TextosBackup::perguntaMudancaUsuario(atual, email.trimmed(), pendentes);
}

std::optional<QString> ConfiguracaoController::salvar(const ConfiguracaoDados& dados) {
  const QString email = dados.email.trimmed();
  // Validation comes before any write, so a refused e-mail leaves both the options and the session
  // untouched.
  const QString invalido = usuarioInvalido(email);
  if (!invalido.isEmpty()) return invalido;

  // The stored session is the base that the edited fields are laid over below. When it cannot be
  // read, a default AuthModel is the base instead.
  AuthModel atual;
  try {
    atual = Util::AUTH();
  } catch (...) {
    // An unreadable stored session is replaced by the fields' values.
    logCaught(QStringLiteral("Erro ao ler a sessão"));
  }
  Settings::adddireto.set(dados.addDireto);
  Settings::novopedido.set(dados.novoPedido);
  Settings::faixaonline.set(dados.faixaOnline);
  Settings::negociacao.set(dados.manterNegociacao);
  Settings::produtoTabela.set(dados.produtoTabela);
  const QString emailAnterior = atual.email.value_or(QString());
  if (emailAnterior != email) {
    // Both files are this representative's: the one left keeps its unsent orders.
    const QString empresa = atual.id_empresa.value_or(QString());
    BancosLocais::registrar({emailAnterior, atual.codigo.value_or(QString()), empresa, {}});
    QString usuario;
    // The previous file is registered first. The loop then takes its stored usuario (the last
    // matching entry wins), so the new file's entry carries the same usuario and id_empresa.
    for (const BancosLocais::Banco& b : BancosLocais::todos())
      if (b.email == emailAnterior) usuario = b.usuario;
    BancosLocais::registrar({email, dados.codigo.trimmed(), empresa, usuario});
  }
  const AuthModel::Changes mudancas{.codigo = dados.codigo.trimmed(),
                                    .nome = dados.nome.trimmed(),
                                    .email = email,
                                    .host = dados.host.trimmed(),
                                    .ftpfotos = dados.ftpfotos.trimmed()};
  Util::salvarSessao(atual.copyWith(mudancas));
  return std::nullopt;
}

QString ConfiguracaoController::usuarioInvalido(const QString& email) {
  const QString e = email.trimmed();
  // The e-mail names the database file of this machine: without one there is no database, and
  // one the database layer would refuse would leave the next login without one.
  if (e.isEmpty())
    return QStringLiteral("Informe o Usuário: ele dá nome ao banco local deste computador.");
  if (!DatabaseHelper::usuarioNomeiaArquivo(e))
    return QStringLiteral("Usuário inválido: não use / \\ : nem quebras de linha no Usuário.");
  return {};
}

void ConfiguracaoController::destacarItens(bool destacar) {
  Settings::mostrardestaque.set(destacar ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<void> ConfiguracaoController::findConfig() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  auto repository = repository_;
  try {
    const QVariantMap dados = co_await repository->findConfiguracao();
    if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .dados = dados}));
    // The early co_return keeps the success path from reaching publishError below.
    co_return;
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar Dados"));
  }
  // A failure sends no loaded state after loading, only this error.
  if (self) publishError(kErroDados);
}

QCoro::Task<void> ConfiguracaoController::findFaixa() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  auto repository = repository_;
  try {
    const QVariantMap faixa = co_await repository->findFaixa();
    if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .faixa = faixa}));
    co_return;
  } catch (...) {
    logCaught(kErroFaixa);
  }
  if (self) publishError(kErroFaixa);
}

QCoro::Task<bool> ConfiguracaoController::mudarFaixa(QString texto) {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  texto = texto.trimmed();
  const QString invalido = textoFaixaInvalido(texto);
  // The check runs after loading was emitted, so a refused text is followed only by the published
  // error.
  if (!invalido.isEmpty()) {
    // A range text such as "1000 - 1999" would make every numbering fail until the next import.
    DiagnosticLog::line(QStringLiteral("Próximo nº de pedido recusado: não é um número"));
    publishError(invalido);
    co_return false;
  }
  auto repository = repository_;
  try {
    // The range is read again before anything is stored; if that read fails, neither "mudarfaixa"
    // nor "faixa" is written.
    const QVariantMap faixa = co_await repository->findFaixa();
    // A controller destroyed during the read writes nothing and answers false.
    if (!self) co_return false;
    Settings::mudarfaixa.set(texto);
    // For inicio 1000 and fim 1999 this stores "1000 - 1999". Unlike textoFaixa, an absent end
    // becomes an empty text, not "0".
    Settings::faixa.set(faixa.value(QStringLiteral("inicio")).toString() + QStringLiteral(" - ") +
                        faixa.value(QStringLiteral("fim")).toString());
    emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .faixa = faixa}));
    co_return true;
  } catch (...) {
    logCaught(kErroSalvarFaixa);
  }
  if (self) publishError(kErroSalvarFaixa);
  co_return false;
}

QCoro::Task<FotosProduto::ResultadoBaixaFotos> ConfiguracaoController::baixarTodasFotos() {
  FotosProduto::ResultadoBaixaFotos resultado;
  // While a download runs, a second call answers a default-constructed result at once, without
  // touching the running one.
  if (fotos_) co_return resultado;
  QPointer<ConfiguracaoController> self(this);
  auto* token = new CancelToken(this);  // goes with the screen, which stops the loop
  fotos_ = token;
  // The loop gets a QPointer, so it sees null rather than a dangling token if the controller, and
  // with it its child token, is destroyed.
  const QPointer<CancelToken> cancel(token);
  emitState(
      state().copyWith({.status = ConfiguracaoStatus::sync, .downloadFotos = DownloadFotos{0, 0}}));
  auto repository = repository_;
  try {
    const QStringList codigos = co_await repository->findCodigosProdutos();
    if (self && !token->isCancelled()) {
      // The callback captures self rather than this, so a progress report after the controller's
      // end is dropped.
      FotosProduto::ProgressoFotos progresso = [self](int atual, int total) {
        if (!self) return;
        self->emitState(self->state().copyWith(
            {.status = ConfiguracaoStatus::sync, .downloadFotos = DownloadFotos{atual, total}}));
      };
      resultado = co_await FotosProduto::baixarTodasFotos(codigos, progresso, cancel);
    } else {
      // A token cancelled while the codes were being read, or a controller already gone, ends as
      // cancelled without fetching any photo.
      resultado.cancelada = true;
    }
  } catch (...) {
    logCaught(QStringLiteral("Erro ao baixar as fotos"));
    resultado.falhou = true;
  }
  // A destroyed controller has already deleted its child token, so the token must not be deleted
  // again here.
  if (!self) co_return resultado;
  delete token;  // also clears fotos_
  emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return resultado;
}

void ConfiguracaoController::cancelarFotos() {
  if (fotos_) fotos_->cancel();
}

void ConfiguracaoController::publicarTransferencia(TransferenciaBackup::Sentido sentido,
                                                   qint64 feitos, qint64 total) {
  emitState(state().copyWith({.status = ConfiguracaoStatus::sync,
                              .transferencia = TransferenciaBackup{sentido, feitos, total}}));
}

AcompanhamentoBD ConfiguracaoController::acompanhar(TransferenciaBackup::Sentido sentido,
                                                    CancelToken* token) {
  AcompanhamentoBD a;
  a.contexto = this;
  a.cancelar = token;
  // Runs on this thread, and only while the controller lives (contexto).
  a.progresso = [this, sentido](qint64 feitos, qint64 total) {
    // transferindo() rechecks transferencia_, so a report that arrives after the token's deletion
    // publishes nothing.
    if (transferindo()) publicarTransferencia(sentido, feitos, total);
  };
  return a;
}

QCoro::Task<EnvioBD> ConfiguracaoController::criarBackupBD() {
  // A call during a running transfer answers falhou and leaves that transfer alone.
  if (transferindo()) co_return EnvioBD::falhou;
  QPointer<ConfiguracaoController> self(this);
  auto* token = new CancelToken(this);  // goes with the screen, which stops the transfer
  transferencia_ = token;
  // The sync state with 0 of 0 appears before the copy and the upload begin.
  publicarTransferencia(TransferenciaBackup::Sentido::envio, 0, 0);
  EnvioBD enviado = EnvioBD::falhou;
  try {
    // BackupBD is built inside the try, so an exception while building it lands in the same catch
    // and enviado stays falhou.
    BackupBD backup(DatabaseHelper::instance(), FtpSettings::from(InstallSettings::current()));
    auto envio = backup.enviar(acompanhar(TransferenciaBackup::Sentido::envio, token));
    enviado = co_await envio;
  } catch (...) {
    logCaught(QStringLiteral("Backup não enviado"));
  }
  // As in baixarTodasFotos: the token went with the destroyed controller.
  if (!self) co_return enviado;
  delete token;  // also clears transferencia_
  emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return enviado;
}

void ConfiguracaoController::cancelarBackup() {
  if (transferencia_) transferencia_->cancel();
}

QCoro::Task<std::optional<QList<Row>>> ConfiguracaoController::pedidosNaoEnviados() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  std::optional<QList<Row>> pedidos;
  try {
    pedidos = co_await DatabaseHelper::instance().pedidosNaoEnviados();
  } catch (...) {
    logCaught(QStringLiteral("Pedidos não enviados não puderam ser lidos"));
  }
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return pedidos;
}

QCoro::Task<ConfiguracaoController::CopiaPreparada> ConfiguracaoController::prepararRestauracao() {
  CopiaPreparada preparada;
  // A running transfer answers an empty CopiaPreparada (no resumo, falha falhaLocal) and keeps any
  // copy already waiting.
  if (transferindo()) co_return preparada;
  // A copy left by an earlier preparation is dropped before the new download starts.
  copia_.reset();
  QPointer<ConfiguracaoController> self(this);
  auto* token = new CancelToken(this);
  transferencia_ = token;
  publicarTransferencia(TransferenciaBackup::Sentido::recebimento, 0, 0);
  PreparoRestauracao preparo;
  try {
    BackupBD backup(DatabaseHelper::instance(), FtpSettings::from(InstallSettings::current()));
    auto baixando =
        backup.prepararRestauracao(acompanhar(TransferenciaBackup::Sentido::recebimento, token));
    preparo = co_await baixando;
  } catch (...) {
    logCaught(QStringLiteral("Restauração do backup"));
  }
  if (!self) co_return preparada;  // the copy goes with `preparo`
  // Deleting the token turns transferencia_ null through QPointer, which ends transferindo().
  delete token;
  // Only a preparation with a copy is kept for restaurarBackupBD. Otherwise its falha is passed on
  // and resumo stays absent.
  if (preparo.copia) {
    copia_ = preparo.copia;
    preparada.resumo = copia_->resumo();
  } else {
    preparada.falha = preparo.falha;
  }
  emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return preparada;
}

void ConfiguracaoController::descartarRestauracao() {
  copia_.reset();
}

QCoro::Task<ResultadoRestauracao> ConfiguracaoController::restaurarBackupBD(
    bool confirmadoDuasVezes) {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  ResultadoRestauracao resultado;
  std::optional<QVariantMap> dados;
  auto repository = repository_;
  // The waiting copy is moved out of copia_ before anything runs, so a failed restore cannot reuse
  // it. A later call without a new preparation takes the full restaurar path.
  const std::shared_ptr<CopiaRestauracao> copia = std::move(copia_);
  copia_.reset();
  try {
    BackupBD backup(DatabaseHelper::instance(), FtpSettings::from(InstallSettings::current()));
    if (copia) {
      auto aplicando = backup.aplicarRestauracao(copia, confirmadoDuasVezes);
      resultado = co_await aplicando;
    } else {
      auto restaurando = backup.restaurar(confirmadoDuasVezes);
      resultado = co_await restaurando;
    }
    // The screen's PARAMETR row now comes from the restored file.
    if (resultado.resultado == RestauracaoBD::restaurado)
      dados = co_await repository->findConfiguracao();
  } catch (...) {
    logCaught(QStringLiteral("Restauração do backup"));
  }
  // dados is absent when the restore did not complete or the reread failed, and it is emitted with
  // loaded in every case where the controller still lives.
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .dados = dados}));
  co_return resultado;
}

QString ConfiguracaoController::textoFaixa(const QVariantMap& faixa) {
  // For {inicio: 1000} with fim absent, this gives "1000 - 0".
  return ouZero(faixa.value(QStringLiteral("inicio"))) + QStringLiteral(" - ") +
         ouZero(faixa.value(QStringLiteral("fim")));
}

QString ConfiguracaoController::textoFaixaInvalido(const QString& texto) {
  const QString t = texto.trimmed();
  // The number must fit the order number field of the records (6 places, 11 with the new
  // format): one wider could never be sent, and every order numbered after it would be stuck.
  const int largura = NumeracaoPedido::larguraAtual();
  bool digitos = true;
  // An empty text stays all digits, which the header allows as removing the override.
  for (const QChar c : t) digitos = digitos && c >= u'0' && c <= u'9';
  // Order 0 would go as 000000 (and a negative one as garbage): "00" and "-1" are refused, while
  // the zeros before a valid number keep the meaning the numbering reads ("007" is 7).
  const std::optional<qint64> numero = NumeracaoPedido::inteiro(t);
  if (numero && *numero <= 0)
    return QStringLiteral("O número do próximo pedido deve ser maior que zero.");
  // Both tests must pass: "12a" fails the digits test, and a seven-digit number fails
  // NumeracaoPedido::cabe at a width of 6.
  if (digitos && NumeracaoPedido::cabe(t, largura)) return {};
  // The longer message names both widths only while the narrower one is in force. With a width of
  // 6 it reads "até 6 dígitos; até 11", using the widths that the comment above largura gives.
  return largura < NumeracaoPedido::largura(true)
             ? QStringLiteral(
                   "Digite somente o número do próximo pedido (até %1 dígitos; até %2 "
                   "com \"Novo Formato de Pedido\").")
                   .arg(largura)
                   .arg(NumeracaoPedido::largura(true))
             : QStringLiteral("Digite somente o número do próximo pedido (até %1 dígitos).")
                   .arg(largura);
}
