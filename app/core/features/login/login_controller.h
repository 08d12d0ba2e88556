#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/login/auth_repository.h"
#include "features/login/login_state.h"
#include "state/controller.h"

// What the login form starts with: the credentials remembered at the last login when the box
// was ticked then.
struct CredenciaisLembradas {
  bool lembrar = true;  // the box: ticked when nothing was ever remembered
  QString usuario;
  QString senha;  // unprotected; empty when absent or unreadable
};

class LoginController : public Controller<LoginState> {
  Q_OBJECT
 public:
  explicit LoginController(std::shared_ptr<AuthRepository> repository, QObject* parent = nullptr);

  QCoro::Task<void> login(QString usuario, QString senha);
  // Moves on when a session is stored; never contacts the server.
  void validarSesssao();

  CredenciaisLembradas credenciaisLembradas() const;
  // At each submission that passes the field checks, before the server answers: ticked keeps
  // the user and the (protected) password and marks the box; unticked forgets both and leaves
  // the mark as it was.
  void lembrarCredenciais(bool lembrar, const QString& usuario, const QString& senha);
  // What "Deletar BD" came to.
  struct Exclusao {
    enum class Resultado { apagado, nenhum, falha };
    Resultado resultado = Resultado::falha;
    QString mensagem;  // what the screen says when nothing was deleted
  };
  // Deletes the local databases of the user name `usuario` of the login screen, each with its
  // side files, and marks the next home start to import again. The files are named after the
  // e-mail the server gave at the login, so they are found by what this program recorded at the
  // logins on this machine (BancosLocais); a file named after the typed text itself (a user who
  // logs in with the e-mail) goes too. When there is none, nothing is deleted and the answer
  // says so.
  QCoro::Task<Exclusao> deletarBase(QString usuario);

 private:
  std::shared_ptr<AuthRepository> repository_;
};
