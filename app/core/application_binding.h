#pragma once

#include <memory>

class ApiClient;
class AuthRepository;

// The root of every screen: the two objects that live for the whole run, the server client and
// the login repository, each created on first use. Routers take from here what the repository
// they build needs; nothing is looked up by type at run time.
class ApplicationBinding {
 public:
  ApplicationBinding();
  ~ApplicationBinding();
  ApplicationBinding(const ApplicationBinding&) = delete;
  ApplicationBinding& operator=(const ApplicationBinding&) = delete;

  std::shared_ptr<ApiClient> apiClient();
  std::shared_ptr<AuthRepository> authRepository();

 private:
  std::shared_ptr<ApiClient> apiClient_;
  std::shared_ptr<AuthRepository> authRepository_;
};
