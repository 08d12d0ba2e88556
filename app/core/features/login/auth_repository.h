#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "model/auth_model.h"

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;
  // The session record for the credentials; throws UnauthorizedException when the server
  // refuses them and RepositoryException for other failures it recognises.
  virtual QCoro::Task<AuthModel> login(QString usuario, QString senha) = 0;
};
