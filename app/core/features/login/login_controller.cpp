#include "features/login/login_controller.h"

#include <QPointer>

#include "exceptions/unauthorized_exception.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

LoginController::LoginController(std::shared_ptr<AuthRepository> repository)
    : Controller<LoginState>(LoginState{}), repository_(std::move(repository)) {}

QCoro::Task<void> LoginController::login(QString usuario, QString senha) {
  QPointer<LoginController> self(this);
  emitState(state().copyWith({.status = LoginStatus::login}));
  auto repository = repository_;  // the request may outlive the screen
  try {
    AuthModel auth = co_await repository->login(usuario, senha);
    if (!self) co_return;
    Util::salvarSessao(auth);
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
