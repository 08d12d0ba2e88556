#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <tuple>

#include "state/match.h"

#define PEDIDO_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error)
VENDRIX_STATUS(PedidoStatus, PEDIDO_STATUS_VALUES)

// The order list: the orders kept on this machine that were not removed, newest first.
struct PedidoState {
  PedidoStatus status = PedidoStatus::initial;
  QList<QVariantMap> pedidos;  // pedidos rows with the customer's nome, cpf_cnpj and ST
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<PedidoStatus> status;
    std::optional<QList<QVariantMap>> pedidos;
    std::optional<QString> errorMessage;
  };
  PedidoState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.pedidos.value_or(pedidos),
            c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, pedidos, errorMessage); }
  bool operator==(const PedidoState& o) const { return props() == o.props(); }
};
