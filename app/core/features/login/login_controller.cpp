/*
 * Drives the login screen: the login, the check for a stored session, the remembered credentials
 * and the deletion of local databases. A login awaits the repository, then stores the session,
 * records which e-mail file belongs to the typed user name and starts the database session, in
 * that order, before it publishes success. Each state is published by emitState on a copy of the
 * current LoginState. Refused credentials end as loginError and every other failure ends as the
 * generic error. deletarBase finds files through the names that login recorded, so a user name
 * never logged in here is found only when it is the e-mail itself.
 */
#include "features/login/login_controller.h"

#include <QPointer>

#include "exceptions/invalid_database_name_exception.h"
#include "exceptions/unauthorized_exception.h"
#include "local/bancos_locais.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/secret_store.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "util/diagnostic_log.h"

LoginController::LoginController(std::shared_ptr<AuthRepository> repository, QObject* parent)
    : Controller<LoginState>(LoginState{}, parent), repository_(std::move(repository)) {}

QCoro::Task<void> LoginController::login(QString usuario, QString senha) {
  // The screen may be destroyed while the request is pending, so after a resume nothing touches
  // this object unless the pointer is still set.
  QPointer<LoginController> self(this);
  emitState(state().copyWith({.status = LoginStatus::login}));
  auto repository = repository_;  // the request may outlive the screen
  try {
    AuthModel auth = co_await repository->login(usuario, senha);
    if (!self) co_return;
    // The session is stored before the registration and the database start, because both of those
    // depend on the session being in place.
    Util::salvarSessao(auth);
    // Which file this user name has, for "Deletar BD" after a logout, and whose it is.
    BancosLocais::registrar({auth.email.value_or(QString()), auth.codigo.value_or(QString()),
                             auth.id_empresa.value_or(QString()), usuario});
    // The local database is this representative's from the next operation on.
    DatabaseHelper::instance().iniciarSessao();
    emitState(state().copyWith({.status = LoginStatus::success}));
  } catch (const UnauthorizedException&) {
    DiagnosticLog::line("Login ou senha inválidos");
    if (self)
      emitState(state().copyWith(
          {.status = LoginStatus::loginError, .errorMessage = "Login ou senha inválidos"}));
  } catch (...) {
    logCaught(QStringLiteral("Erro ao realizar login"));
    if (self) publishError(QStringLiteral("Erro ao realizar login"));
  }
}

void LoginController::validarSesssao() {
  emitState(state().copyWith({.status = LoginStatus::login}));
  try {
    const AuthModel& auth = Util::AUTH();
    emitState(state().copyWith(
        {.status = auth.codigo.has_value() ? LoginStatus::success : LoginStatus::initial}));
  } catch (...) {
    failCaught(QStringLiteral("Erro ao realizar login"), QStringLiteral("Erro ao realizar login"));
  }
}

CredenciaisLembradas LoginController::credenciaisLembradas() const {
  CredenciaisLembradas c;
  // When lembrar was never stored, the defaults are returned: the box ticked and both fields
  // empty.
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
    // Unticking clears the user and the password but leaves lembrar as it was, so the next form
    // opens with the box as it was last set.
    Settings::usuario.set(QString());
    Settings::senha.set(QString());
  }
}

QCoro::Task<LoginController::Exclusao> LoginController::deletarBase(QString usuario) {
  using R = Exclusao::Resultado;
  usuario = usuario.trimmed();
  QStringList emails = BancosLocais::doUsuario(usuario);
  // The typed text is also tried as a file name, for a user who logs in with the e-mail; it is
  // added only when it is not already in the list.
  if (!emails.contains(usuario)) emails.append(usuario);
  int apagados = 0;
  bool nomeInvalido = false;
  for (const QString& email : emails) {
    try {
      const QString arquivo = email + QStringLiteral(".db");
      if (co_await DatabaseHelper::instance().deleteBase(arquivo)) {
        DiagnosticLog::line(QStringLiteral("Banco local apagado"), arquivo);
        ++apagados;
      }
    } catch (const InvalidDatabaseNameException&) {
      logCaught(QStringLiteral("Erro ao deletar o banco local"));
      nomeInvalido = true;
    } catch (...) {
      // The file is there but the system keeps it: in use by another program, or no permission.
      logCaught(QStringLiteral("Erro ao deletar o banco local"));
      // Any other error stops the loop at once: files already deleted stay deleted, and sync is
      // not cleared.
      co_return Exclusao{R::falha,
                         QStringLiteral("Não foi possível deletar o banco local: o arquivo está "
                                        "em uso ou sem permissão.")};
    }
  }
  // Example: two recorded e-mails with neither file present give apagados 0 and nomeInvalido
  // false, so the result is nenhum.
  if (apagados == 0) {
    if (nomeInvalido)
      co_return Exclusao{
          R::falha,
          QStringLiteral("Não foi possível deletar o banco local: nome de usuário inválido.")};
    DiagnosticLog::line(QStringLiteral("Deletar BD: nenhum banco local para o usuário"));
    co_return Exclusao{R::nenhum, QStringLiteral("Nenhum banco local encontrado para \"%1\" "
                                                 "neste computador. Nada foi apagado.")
                                      .arg(usuario)};
  }
  // Clearing sync makes the next home start run the import again, and BOX.flush writes that change
  // out now.
  Settings::sync.set(QString());
  BOX.flush();
  co_return Exclusao{R::apagado, {}};
}
