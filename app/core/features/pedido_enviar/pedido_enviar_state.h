#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <tuple>

#include "state/match.h"

#define PEDIDO_ENVIAR_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error)
VENDRIX_STATUS(PedidoEnviarStatus, PEDIDO_ENVIAR_STATUS_VALUES)

// The send screen: the sales orders waiting to be sent.
struct PedidoEnviarState {
  PedidoEnviarStatus status = PedidoEnviarStatus::initial;
  QList<QVariantMap> pedidos;         // pending orders, newest first
  std::optional<QVariantMap> pedido;  // the last order marked as sent, with its customer's nome
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<PedidoEnviarStatus> status;
    std::optional<QVariantMap> pedido;
    std::optional<QList<QVariantMap>> pedidos;
    std::optional<QString> errorMessage;
  };
  PedidoEnviarState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.pedidos.value_or(pedidos), c.pedido ? c.pedido : pedido,
            c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, pedido, errorMessage, pedidos); }
  bool operator==(const PedidoEnviarState& o) const { return props() == o.props(); }
};
