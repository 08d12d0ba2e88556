#include "features/configuracao/configuracao_controller.h"

#include <QPointer>
#include <exception>
#include <functional>

#include "local/box.h"
#include "local/database_helper.h"
#include "pedido/numeracao_pedido.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

const QString kErroDados = QStringLiteral("Erro ao buscar os Dados");
const QString kErroFaixa = QStringLiteral("Erro ao buscar Faixa");
const QString kErroSalvarFaixa = QStringLiteral("Erro ao salvar Faixa Atual");

// Options kept as booleans; the home screen writes their defaults, which apply here too while
// it has not.
bool opcao(const QString& chave, bool padrao) {
  const QVariant valor = BOX.read(chave);
  return valor.isValid() ? valor.toBool() : padrao;
}

// A session flag is on unless it is "0".
bool ligado(const std::optional<QString>& flag) {
  return flag.value_or(QStringLiteral("0")) != u"0";
}

QString ouZero(const QVariant& valor) {
  const QString texto = valor.toString().trimmed();
  return texto.isEmpty() ? QStringLiteral("0") : texto;
}

QString detalhe(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

}  // namespace

ConfiguracaoController::ConfiguracaoController(std::shared_ptr<ConfiguracaoRepository> repository,
                                               QObject* parent)
    : Controller<ConfiguracaoState>(ConfiguracaoState{}, parent),
      repository_(std::move(repository)) {}

void ConfiguracaoController::falhar(const QString& mensagem) {
  emitState(state().copyWith({.status = ConfiguracaoStatus::error, .errorMessage = mensagem}));
}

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
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao ler a sessão"), detalhe(e));
  }
  d.produtoTabela = opcao(QStringLiteral("produtoTabela"), true);
  d.manterNegociacao = opcao(QStringLiteral("negociacao"), true);
  d.addDireto = opcao(QStringLiteral("adddireto"), true);
  d.novoPedido = opcao(QStringLiteral("novopedido"), false);
  // Every value but the text "0" counts as on, the default true included.
  const QVariant destaque = BOX.read(QStringLiteral("mostrardestaque"));
  d.destacarItens = !destaque.isValid() || destaque.toString() != u"0";
  return d;
}

bool ConfiguracaoController::mudaBanco(const QString& email) const {
  try {
    return Util::AUTH().email.value_or(QString()) != email.trimmed();
  } catch (const std::exception&) {
    return true;
  }
}

std::optional<QString> ConfiguracaoController::salvar(const ConfiguracaoDados& dados) {
  const QString email = dados.email.trimmed();
  const QString invalido = usuarioInvalido(email);
  if (!invalido.isEmpty()) return invalido;

  AuthModel atual;
  try {
    atual = Util::AUTH();
  } catch (const std::exception& e) {
    // An unreadable stored session is replaced by the fields' values.
    DiagnosticLog::line(QStringLiteral("Erro ao ler a sessão"), detalhe(e));
  }
  BOX.write(QStringLiteral("adddireto"), dados.addDireto);
  BOX.write(QStringLiteral("novopedido"), dados.novoPedido);
  BOX.write(QStringLiteral("faixaonline"), dados.faixaOnline);
  BOX.write(QStringLiteral("negociacao"), dados.manterNegociacao);
  BOX.write(QStringLiteral("produtoTabela"), dados.produtoTabela);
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
  // one that is not a plain file name would point outside the documents folder.
  if (e.isEmpty())
    return QStringLiteral("Informe o Usuário: ele dá nome ao banco local deste computador.");
  bool controle = false;  // line breaks, tabs and the like: no file name may hold them
  for (const QChar c : e) controle = controle || c.unicode() < 0x20 || c.unicode() == 0x7F;
  if (e == u"." || controle || e.contains(u'/') || e.contains(u'\\') || e.contains(u':') ||
      e.contains(QStringLiteral("..")))
    return QStringLiteral("Usuário inválido: não use / \\ : nem .. no Usuário.");
  return {};
}

void ConfiguracaoController::destacarItens(bool destacar) {
  BOX.write(QStringLiteral("mostrardestaque"),
            destacar ? QStringLiteral("1") : QStringLiteral("0"));
}

QCoro::Task<void> ConfiguracaoController::findConfig() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  auto repository = repository_;
  try {
    const QVariantMap dados = co_await repository->findConfiguracao();
    if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .dados = dados}));
    co_return;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar Dados"), detalhe(e));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar Dados"));
  }
  if (self) falhar(kErroDados);
}

QCoro::Task<void> ConfiguracaoController::findFaixa() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  auto repository = repository_;
  try {
    const QVariantMap faixa = co_await repository->findFaixa();
    if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .faixa = faixa}));
    co_return;
  } catch (const std::exception& e) {
    DiagnosticLog::line(kErroFaixa, detalhe(e));
  } catch (...) {
    DiagnosticLog::line(kErroFaixa);
  }
  if (self) falhar(kErroFaixa);
}

QCoro::Task<bool> ConfiguracaoController::mudarFaixa(QString texto) {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  texto = texto.trimmed();
  const QString invalido = textoFaixaInvalido(texto);
  if (!invalido.isEmpty()) {
    // A range text such as "1000 - 1999" would make every numbering fail until the next import.
    DiagnosticLog::line(QStringLiteral("Próximo nº de pedido recusado: não é um número"));
    falhar(invalido);
    co_return false;
  }
  auto repository = repository_;
  try {
    const QVariantMap faixa = co_await repository->findFaixa();
    if (!self) co_return false;
    BOX.write(QStringLiteral("mudarfaixa"), texto);
    BOX.write(QStringLiteral("faixa"), faixa.value(QStringLiteral("inicio")).toString() +
                                           QStringLiteral(" - ") +
                                           faixa.value(QStringLiteral("fim")).toString());
    emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .faixa = faixa}));
    co_return true;
  } catch (const std::exception& e) {
    DiagnosticLog::line(kErroSalvarFaixa, detalhe(e));
  } catch (...) {
    DiagnosticLog::line(kErroSalvarFaixa);
  }
  if (self) falhar(kErroSalvarFaixa);
  co_return false;
}

QCoro::Task<FotosProduto::ResultadoBaixaFotos> ConfiguracaoController::baixarTodasFotos() {
  FotosProduto::ResultadoBaixaFotos resultado;
  if (fotos_) co_return resultado;
  QPointer<ConfiguracaoController> self(this);
  auto* token = new CancelToken(this);  // goes with the screen, which stops the loop
  fotos_ = token;
  const QPointer<CancelToken> cancel(token);
  emitState(
      state().copyWith({.status = ConfiguracaoStatus::sync, .downloadFotos = DownloadFotos{0, 0}}));
  auto repository = repository_;
  try {
    const QStringList codigos = co_await repository->findCodigosProdutos();
    if (self && !token->isCancelled()) {
      FotosProduto::ProgressoFotos progresso = [self](int atual, int total) {
        if (!self) return;
        self->emitState(self->state().copyWith(
            {.status = ConfiguracaoStatus::sync, .downloadFotos = DownloadFotos{atual, total}}));
      };
      resultado = co_await FotosProduto::baixarTodasFotos(codigos, progresso, cancel);
    } else {
      resultado.cancelada = true;
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao baixar as fotos"), detalhe(e));
    resultado.falhou = true;
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Erro ao baixar as fotos"));
    resultado.falhou = true;
  }
  if (!self) co_return resultado;
  delete token;  // also clears fotos_
  emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return resultado;
}

void ConfiguracaoController::cancelarFotos() {
  if (fotos_) fotos_->cancel();
}

QCoro::Task<bool> ConfiguracaoController::criarBackupBD() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  bool enviado = false;
  try {
    enviado = co_await DatabaseHelper::instance().backupBD();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Backup não enviado"), detalhe(e));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Backup não enviado"));
  }
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return enviado;
}

QCoro::Task<std::optional<QList<Row>>> ConfiguracaoController::pedidosNaoEnviados() {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  std::optional<QList<Row>> pedidos;
  try {
    pedidos = co_await DatabaseHelper::instance().pedidosNaoEnviados();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Pedidos não enviados não puderam ser lidos"), detalhe(e));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Pedidos não enviados não puderam ser lidos"));
  }
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded}));
  co_return pedidos;
}

QCoro::Task<RestauracaoBD> ConfiguracaoController::restaurarBackupBD(bool confirmadoDuasVezes) {
  QPointer<ConfiguracaoController> self(this);
  emitState(state().copyWith({.status = ConfiguracaoStatus::loading}));
  RestauracaoBD resultado = RestauracaoBD::falhaLocal;
  std::optional<QVariantMap> dados;
  auto repository = repository_;
  try {
    resultado = co_await DatabaseHelper::instance().restaurarBackupBD(confirmadoDuasVezes);
    // The screen's PARAMETR row now comes from the restored file.
    if (resultado == RestauracaoBD::restaurado) dados = co_await repository->findConfiguracao();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Restauração do backup"), detalhe(e));
  } catch (...) {
    DiagnosticLog::line(QStringLiteral("Restauração do backup"));
  }
  if (self) emitState(state().copyWith({.status = ConfiguracaoStatus::loaded, .dados = dados}));
  co_return resultado;
}

QString ConfiguracaoController::textoFaixa(const QVariantMap& faixa) {
  return ouZero(faixa.value(QStringLiteral("inicio"))) + QStringLiteral(" - ") +
         ouZero(faixa.value(QStringLiteral("fim")));
}

QString ConfiguracaoController::textoFaixaInvalido(const QString& texto) {
  const QString t = texto.trimmed();
  // The number must fit the order number field of the records (6 places, 11 with the new
  // format): one wider could never be sent, and every order numbered after it would be stuck.
  const int largura = NumeracaoPedido::larguraAtual();
  bool digitos = true;
  for (const QChar c : t) digitos = digitos && c >= u'0' && c <= u'9';
  if (digitos && NumeracaoPedido::cabe(t, largura)) return {};
  return largura < NumeracaoPedido::largura(true)
             ? QStringLiteral(
                   "Digite somente o número do próximo pedido (até %1 dígitos; até %2 "
                   "com \"Novo Formato de Pedido\").")
                   .arg(largura)
                   .arg(NumeracaoPedido::largura(true))
             : QStringLiteral("Digite somente o número do próximo pedido (até %1 dígitos).")
                   .arg(largura);
}

ConfiguracaoController::Mensagem ConfiguracaoController::mensagemRestauracao(
    RestauracaoBD resultado) {
  switch (resultado) {
    case RestauracaoBD::restaurado:
      return {true,
              QStringLiteral("Backup restaurado! O banco local agora é a cópia do servidor.")};
    case RestauracaoBD::pedidosNaoEnviados:
      return {false, QStringLiteral("Restauração recusada: há pedidos não enviados neste "
                                    "computador. Nada foi alterado.")};
    case RestauracaoBD::semBackupNoServidor:
      return {false, QStringLiteral("Não há backup deste usuário no servidor. Nada foi alterado.")};
    case RestauracaoBD::backupInvalido:
      return {false, QStringLiteral("O backup do servidor está incompleto ou inválido e não foi "
                                    "restaurado. Nada foi alterado.")};
    case RestauracaoBD::falhaServidor:
      return {false, QStringLiteral("Falha ao acessar o servidor de backup. Nada foi alterado; "
                                    "tente novamente.")};
    case RestauracaoBD::falhaLocal:
      break;
  }
  return {false, QStringLiteral("Falha ao gravar o banco local neste computador: o backup não "
                                "foi restaurado.")};
}
