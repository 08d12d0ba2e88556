#include "features/home/home_controller.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>

#include "exceptions/import_exceptions.h"
#include "exceptions/repository_exception.h"
#include "local/bancos_locais.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "util/clock.h"
#include "util/diagnostic_log.h"

HomeController::HomeController(std::shared_ptr<HomeRepository> repository, QObject* parent)
    : Controller<HomeState>(HomeState{}, parent), repository_(std::move(repository)) {}

void HomeController::voltarHomeSync() {
  emitState(state().copyWith({.status = HomeStatus::loaded}));
}

void HomeController::publicar(HomeStatus status) {
  emitState(state().copyWith({.status = status, .listImport = lista_}));
}

void HomeController::falharImportacao(const QString& message) {
  // The panel keeps the tables done so far beside the banner.
  setStateQuietly(state().copyWith({.listImport = lista_}));
  publishError(message);
}

namespace {

// The database file and the day's import marker are named after the session's e-mail: without
// one there is no file to open and nothing to import into.
const QString kSemEmail = QStringLiteral(
    "Esta sessão não tem e-mail: sem ele não há banco de dados local neste computador nem "
    "importação de dados. Use \"Sair\" no menu e entre novamente; se continuar assim, peça à "
    "empresa que cadastre o seu e-mail.");

bool sessaoSemEmail() {
  try {
    return Util::AUTH().email.value_or(QString()).isEmpty();
  } catch (const std::exception&) {
    return false;  // an unreadable session is reported where it is read
  }
}

}  // namespace

QCoro::Task<void> HomeController::iniciar() {
  QPointer<HomeController> self(this);
  if (sessaoSemEmail()) {
    DiagnosticLog::line(QStringLiteral("Sessão sem e-mail: sem banco local nem importação"));
    setStateQuietly(state().copyWith({.aviso = kSemEmail}));
    publishError(kSemEmail);
    co_return;
  }
  try {
    co_await DatabaseHelper::instance().database();
  } catch (...) {
    // The menu stays; the first screen that needs the database reports the failure.
    logCaught(QStringLiteral("Erro ao abrir o banco local"));
    co_return;
  }
  if (!self) co_return;
  Settings::negociacao.setDefault();
  Settings::produtoTabela.setDefault();
  Settings::mostrardestaque.setDefault();
  Settings::adddireto.setDefault();
  Settings::novopedido.setDefault();
  Settings::faixaonline.setDefault();
  Settings::ultimopedido.setDefault();
  Settings::tipoteclado.setDefault();

  AuthModel auth;
  try {
    auth = Util::AUTH();
  } catch (...) {
    logCaught(QStringLiteral("Erro ao ler a sessão"));
  }
  // This file is the representative's; their unsent orders in a file of another of their
  // e-mails (the settings' "Usuário" changed) are not in the lists, and the screen says where.
  BancosLocais::registrar({auth.email.value_or(QString()),
                           auth.codigo.value_or(QString()),
                           auth.id_empresa.value_or(QString()),
                           {}});
  const QList<PedidosEmOutroBanco> outros = co_await repository_->pedidosEmOutrosBancos();
  if (!self) co_return;
  if (!outros.isEmpty()) {
    for (const PedidosEmOutroBanco& b : outros)
      DiagnosticLog::line(QStringLiteral("Pedidos não enviados em outro banco local"),
                          QStringLiteral("%1: %2").arg(b.arquivo).arg(b.pendentes));
    emitState(state().copyWith({.outrosBancos = outros}));
  }
  if (!auth.codigo.has_value()) co_return;
  const QString marcador =
      Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")) + auth.email.value_or(QString());
  if (Settings::sync.get() == marcador) co_return;
  // Marked when it starts: a failed automatic import is not repeated the same day.
  findAllData();
  Settings::sync.set(marcador);
}

void HomeController::sair() {
  Util::encerrarSessao();
  // Not awaited: the running import is told to stop at once, inside the call.
  DatabaseHelper::instance().fecharConexao();
}

QCoro::Task<void> HomeController::findAllData() {
  QPointer<HomeController> self(this);
  if (sessaoSemEmail()) {
    // Nothing to fetch the data for: no file would take it.
    falharImportacao(kSemEmail);
    emitState(state().copyWith({.finalizou = true}));
    co_return;
  }
  lista_.clear();
  emitState(
      state().copyWith({.status = HomeStatus::loading, .listImport = lista_, .finalizou = false}));
  try {
    Settings::mudarfaixa.setDefault();

    lista_.append({QStringLiteral("DADOS"), false});
    publicar(HomeStatus::loading);
    ImportPayload payload = co_await repository_->findAllData();
    if (!self) co_return;
    lista_.last().status = true;
    for (const ImportPayload::Tabela& t : payload.tabelas) lista_.append({t.nome, false});
    publicar(HomeStatus::loading);

    // Each table done redraws the panel; the status alternates so that consecutive records
    // differ although the list object is the same.
    std::function<void(int)> concluida = [this](int i) {
      lista_[i + 1].status = true;
      publicar(i % 2 == 0 ? HomeStatus::loading : HomeStatus::sync);
    };
    co_await DatabaseHelper::instance().importarTabelas(std::move(payload), this, concluida);
    if (!self) co_return;

    if (!Settings::mudarfaixa.get().isEmpty()) {
      const QString faixa = Settings::faixa.get();
      const QString importada = co_await repository_->faixaImportada();
      if (!self) co_return;
      if (faixa != importada) Settings::faixa.set(QString());
      Settings::mudarfaixa.set(QString());
    }
    Settings::ultimopedido.set(0);
  } catch (const RepositoryException& e) {
    DiagnosticLog::line(e.message());
    // A failure always says something: a session without company or representative fails with
    // no message of its own.
    if (self) falharImportacao(e.message().isEmpty() ? QStringLiteral("Erro ao buscar dados") : e.message());
  } catch (const ImportacaoCanceladaException&) {
    DiagnosticLog::line(QStringLiteral("Importação interrompida; nada foi alterado"));
    if (self) falharImportacao(QStringLiteral("Erro ao buscar os Dados"));
  } catch (...) {
    logCaught(QStringLiteral("Erro ao buscar Dados"));
    if (self) falharImportacao(QStringLiteral("Erro ao buscar os Dados"));
  }
  if (self) emitState(state().copyWith({.finalizou = true}));
}

QString HomeController::avisoOutrosBancos(const QList<PedidosEmOutroBanco>& outros) {
  QStringList linhas;
  for (const PedidosEmOutroBanco& b : outros) {
    linhas << QStringLiteral(
                  "ATENÇÃO: %1 pedido(s) não enviado(s) estão no banco local de \"%2\" (arquivo "
                  "%3) e não aparecem nas listas deste usuário. Para vê-los e enviá-los, altere "
                  "o Usuário em Configurações para \"%2\" e abra o programa de novo.")
                  .arg(b.pendentes)
                  .arg(b.email, QDir::toNativeSeparators(b.arquivo));
  }
  return linhas.join(u'\n');
}
