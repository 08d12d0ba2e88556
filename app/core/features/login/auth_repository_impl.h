#pragma once

#include <memory>

#include "features/login/auth_repository.h"

class ApiClient;

class AuthRepositoryImpl : public AuthRepository {
 public:
  // The shared client gives the server's address; the login itself goes through a one-off
  // client without time-outs.
  explicit AuthRepositoryImpl(std::shared_ptr<ApiClient> client);
  QCoro::Task<AuthModel> login(QString usuario, QString senha) override;

 private:
  std::shared_ptr<ApiClient> client_;
};
