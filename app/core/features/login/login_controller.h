#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/login/login_state.h"
#include "repositories/auth/auth_repository.h"
#include "state/controller.h"

class LoginController : public Controller<LoginState> {
  Q_OBJECT
 public:
  explicit LoginController(std::shared_ptr<AuthRepository> repository);

  QCoro::Task<void> login(QString usuario, QString senha);
  // Moves on when a session is stored; never contacts the server.
  void validarSesssao();

 private:
  std::shared_ptr<AuthRepository> repository_;
};
