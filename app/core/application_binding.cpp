#include "application_binding.h"

#include "repositories/auth/auth_repository_impl.h"
#include "rest_cliente/api_client.h"
#include "util/install_settings.h"

ApplicationBinding::ApplicationBinding() {
  scope_.provide<ApiClient>([](Scope&) -> std::shared_ptr<ApiClient> {
    return std::make_shared<ApiClient>(InstallSettings::current().serverUrl());
  });
  scope_.provide<AuthRepository>([](Scope& s) -> std::shared_ptr<AuthRepository> {
    return std::make_shared<AuthRepositoryImpl>(s.get<ApiClient>());
  });
}
