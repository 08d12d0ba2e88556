/*
 * Drives the login screen's state. login() sends the credentials through the repository and stores
 * the session before reporting success. validarSesssao() reports success when the stored session
 * already has a codigo, and initial when it has none. Both first emit the login status, then end
 * in success, initial, or an error status with its message.
 */
#include "page/login/login_controller.h"

#include <QPointer>
#include <QTextStream>

#include "exceptions/unauthorized_exception.h"
#include "util/util.h"

namespace {
void log(const QString& line) { QTextStream(stdout) << line << Qt::endl; }
}  // namespace

LoginController::LoginController(std::shared_ptr<AuthRepository> repository)
    : Controller<LoginState>(LoginState{}), repository_(std::move(repository)) {}

QCoro::Task<void> LoginController::login(QString usuario, QString senha) {
  // The QPointer becomes null if the controller is destroyed during the await, and the checks
  // below then skip every emitState on the gone object.
  QPointer<LoginController> self(this);
  emitState(state().copyWith({.status = LoginStatus::login}));
  auto repository = repository_;  // the request may outlive the screen
  try {
    AuthModel auth = co_await repository->login(usuario, senha);
    // A controller destroyed during the request also means the session is not saved.
    if (!self) co_return;
    Util::salvarSessao(auth);
    emitState(state().copyWith({.status = LoginStatus::success}));
  } catch (const UnauthorizedException&) {
    log("Login ou senha inválidos");
    if (self)
      emitState(state().copyWith(
          {.status = LoginStatus::loginError, .errorMessage = "Login ou senha inválidos"}));
  } catch (const std::exception& e) {
    log(QStringLiteral("Erro ao realizar login: ") + QString::fromUtf8(e.what()));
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
    log(QStringLiteral("Erro ao realizar login: ") + QString::fromUtf8(e.what()));
    emitState(
        state().copyWith({.status = LoginStatus::error, .errorMessage = "Erro ao realizar login"}));
  }
}
