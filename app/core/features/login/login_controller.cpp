#include "features/login/login_controller.h"

#include <QPointer>

#include "exceptions/invalid_database_name_exception.h"
#include "exceptions/unauthorized_exception.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/secret_store.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "util/diagnostic_log.h"

LoginController::LoginController(std::shared_ptr<AuthRepository> repository, QObject* parent)
    : Controller<LoginState>(LoginState{}, parent), repository_(std::move(repository)) {}

QCoro::Task<void> LoginController::login(QString usuario, QString senha) {
  QPointer<LoginController> self(this);
  emitState(state().copyWith({.status = LoginStatus::login}));
  auto repository = repository_;  // the request may outlive the screen
  try {
    AuthModel auth = co_await repository->login(usuario, senha);
    if (!self) co_return;
    Util::salvarSessao(auth);
    // The local database is this representative's from the next operation on.
    DatabaseHelper::instance().iniciarSessao();
    emitState(state().copyWith({.status = LoginStatus::success}));
  } catch (const UnauthorizedException&) {
    DiagnosticLog::line("Login ou senha inválidos");
    if (self)
      emitState(state().copyWith(
          {.status = LoginStatus::loginError, .errorMessage = "Login ou senha inválidos"}));
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao realizar login: ") + QString::fromUtf8(e.what()));
    if (self)
      emitState(state().copyWith(
          {.status = LoginStatus::error, .errorMessage = "Erro ao realizar login"}));
  }
}

void LoginController::validarSesssao() {
  emitState(state().copyWith({.status = LoginStatus::login}));
  try {
    const AuthModel& auth = Util::AUTH();
    emitState(state().copyWith(
        {.status = auth.codigo.has_value() ? LoginStatus::success : LoginStatus::initial}));
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao realizar login: ") + QString::fromUtf8(e.what()));
    emitState(
        state().copyWith({.status = LoginStatus::error, .errorMessage = "Erro ao realizar login"}));
  }
}

CredenciaisLembradas LoginController::credenciaisLembradas() const {
  CredenciaisLembradas c;
  if (!Settings::lembrar.raw().isValid()) return c;
  c.lembrar = Settings::lembrar.get();
  c.usuario = Settings::usuario.get();
  c.senha = SecretStore::readProtected(Settings::senha.key());
  return c;
}

void LoginController::lembrarCredenciais(bool lembrar, const QString& usuario,
                                         const QString& senha) {
  if (lembrar) {
    Settings::usuario.set(usuario);
    SecretStore::writeProtected(Settings::senha.key(), senha);
    Settings::lembrar.set(true);
  } else {
    Settings::usuario.set(QString());
    Settings::senha.set(QString());
  }
}

QCoro::Task<std::optional<QString>> LoginController::deletarBase(QString usuario) {
  const QString arquivo = usuario + QStringLiteral(".db");
  try {
    co_await DatabaseHelper::instance().deleteBase(arquivo);
  } catch (const InvalidDatabaseNameException& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao deletar o banco local"),
                        QString::fromUtf8(e.what()));
    co_return QStringLiteral("Não foi possível deletar o banco local: nome de usuário inválido.");
  } catch (const std::exception& e) {
    // The file is there but the system keeps it: in use by another program, or no permission.
    DiagnosticLog::line(QStringLiteral("Erro ao deletar o banco local"),
                        QString::fromUtf8(e.what()));
    co_return QStringLiteral(
        "Não foi possível deletar o banco local: o arquivo está em uso ou sem permissão.");
  }
  Settings::sync.set(QString());
  BOX.flush();
  co_return std::nullopt;
}
