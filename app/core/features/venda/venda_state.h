#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "local/row_table.h"
#include "state/match.h"

#define VENDA_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error)
VENDRIX_STATUS(VendaStatus, VENDA_STATUS_VALUES)

// The sales screen: the summary lines the back office prepared (rows of RESUMO, in the stored
// order; the screen shows their `mensagem`).
struct VendaState {
  VendaStatus status = VendaStatus::initial;
  RowTable resumo;
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<VendaStatus> status;
    std::optional<RowTable> resumo;
    std::optional<QString> errorMessage;
  };
  VendaState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.resumo.value_or(resumo),
            c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, resumo, errorMessage); }
  bool operator==(const VendaState& o) const { return props() == o.props(); }
};
