/*
 * The login screen's state: a status and an optional error, copied per field.
 */
#pragma once

#include <QString>
#include <optional>

#include "state/match.h"

#define LOGIN_STATUS_VALUES(X) X(initial) X(login) X(success) X(error) X(loginError)
VENDRIX_STATUS(LoginStatus, LOGIN_STATUS_VALUES)

struct LoginState {
  LoginStatus status = LoginStatus::initial;
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<LoginStatus> status;
    std::optional<QString> errorMessage;
  };
  LoginState copyWith(const Changes& c) const {
    /* An unset errorMessage in Changes keeps the old one, so copyWith cannot clear a message. */
    return {c.status.value_or(status), c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, errorMessage); }
  bool operator==(const LoginState& o) const { return props() == o.props(); }
};
