/*
 * Creates the server client and the login repository on first request, then returns the same
 * instances; authRepository() builds on apiClient(), so either call order yields one shared
 * client.
 */
#include "application_binding.h"

#include "features/login/auth_repository_impl.h"
#include "rest_cliente/api_client.h"
#include "util/install_settings.h"

ApplicationBinding::ApplicationBinding() = default;
ApplicationBinding::~ApplicationBinding() = default;

std::shared_ptr<ApiClient> ApplicationBinding::apiClient() {
  // The server URL is read only on the first call, so later settings changes never reach this
  // cached client.
  if (!apiClient_) apiClient_ = std::make_shared<ApiClient>(InstallSettings::current().serverUrl());
  return apiClient_;
}

std::shared_ptr<AuthRepository> ApplicationBinding::authRepository() {
  if (!authRepository_) authRepository_ = std::make_shared<AuthRepositoryImpl>(apiClient());
  return authRepository_;
}
