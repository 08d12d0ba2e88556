#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "local/row_table.h"
#include "state/match.h"

#define TITULO_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error)
VENDRIX_STATUS(TituloStatus, TITULO_STATUS_VALUES)

// The receivables screen: the open receivables of the representative's customers, with the
// customer's name (the columns of TitulosRepository::findTitulosByCNPJ).
struct TituloState {
  TituloStatus status = TituloStatus::initial;
  RowTable titulos;
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<TituloStatus> status;
    std::optional<RowTable> titulos;
    std::optional<QString> errorMessage;
  };
  TituloState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.titulos.value_or(titulos),
            c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, titulos, errorMessage); }
  bool operator==(const TituloState& o) const { return props() == o.props(); }
};
