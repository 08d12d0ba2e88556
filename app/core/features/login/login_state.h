#pragma once

#include <QString>
#include <optional>

#include "state/match.h"

enum class LoginStatus { initial, login, success, error, loginError };

inline QString toString(LoginStatus s) {
  static const char* names[] = {"initial", "login", "success", "error", "loginError"};
  return QStringLiteral("LoginStatus.") + QLatin1String(names[static_cast<int>(s)]);
}

template <class R>
struct LoginStatusMatch {
  MatchHandler<R> any;
  MatchHandler<R> initial, login, success, error, loginError;
};

template <class R>
R matchAny(LoginStatus s, const LoginStatusMatch<R>& m) {
  switch (s) {
    case LoginStatus::initial:
      return runMatch(m.initial, m.any);
    case LoginStatus::login:
      return runMatch(m.login, m.any);
    case LoginStatus::success:
      return runMatch(m.success, m.any);
    case LoginStatus::error:
      return runMatch(m.error, m.any);
    case LoginStatus::loginError:
      return runMatch(m.loginError, m.any);
  }
  return m.any();
}

struct LoginState {
  LoginStatus status = LoginStatus::initial;
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<LoginStatus> status;
    std::optional<QString> errorMessage;
  };
  LoginState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, errorMessage); }
  bool operator==(const LoginState& o) const { return props() == o.props(); }
};
