#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

#include "local/database_helper.h"
#include "local/row_table.h"
#include "state/match.h"

#define CLIENTE_STATE_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error) X(isPedido)
VENDRIX_STATUS(ClienteStateStatus, CLIENTE_STATE_STATUS_VALUES)

// The state of the customer list and of the customer detail (each screen has its own
// controller, so its own record).
//
// `clientes` is kept as a RowTable: with a hundred thousand customers a map per row would cost
// hundreds of megabytes, the compact table about the size of the data. Equality still compares
// the rows themselves (a different list is a different state; the same rows read again are
// equal).
struct ClienteState {
  ClienteStateStatus status = ClienteStateStatus::initial;
  RowTable clientes;                    // the rows the list shows
  std::optional<QList<Row>> titulos;    // the selected customer's open receivables
  Row pedido;                           // the order made by the order start
  std::optional<QStringList> errors;    // reasons found by the pre-order check
  std::optional<QString> errorMessage;  // message of the error banner

  struct Changes {
    std::optional<ClienteStateStatus> status;
    std::optional<RowTable> clientes;
    std::optional<QList<Row>> titulos;
    std::optional<Row> pedido;
    std::optional<QStringList> errors;
    std::optional<QString> errorMessage;
  };
  // Given fields replace, the others are kept (a field cannot go back to absent).
  ClienteState copyWith(const Changes& c) const {
    ClienteState next = *this;
    if (c.status) next.status = *c.status;
    if (c.clientes) next.clientes = *c.clientes;
    if (c.titulos) next.titulos = c.titulos;
    if (c.pedido) next.pedido = *c.pedido;
    if (c.errors) next.errors = c.errors;
    if (c.errorMessage) next.errorMessage = c.errorMessage;
    return next;
  }
  // `errors` takes no part in equality.
  auto props() const { return std::tie(status, clientes, errorMessage, titulos, pedido); }
  bool operator==(const ClienteState& o) const { return props() == o.props(); }
};
