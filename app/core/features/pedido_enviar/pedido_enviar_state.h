#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <tuple>

#include "state/match.h"

enum class PedidoEnviarStatus { initial, loading, loaded, error };

inline QString toString(PedidoEnviarStatus s) {
  static const char* names[] = {"initial", "loading", "loaded", "error"};
  return QStringLiteral("PedidoEnviarStatus.") + QLatin1String(names[static_cast<int>(s)]);
}

template <class R>
struct PedidoEnviarStatusMatch {
  MatchHandler<R> any;
  MatchHandler<R> initial, loading, loaded, error;
};

template <class R>
R matchAny(PedidoEnviarStatus s, const PedidoEnviarStatusMatch<R>& m) {
  switch (s) {
    case PedidoEnviarStatus::initial:
      return runMatch(m.initial, m.any);
    case PedidoEnviarStatus::loading:
      return runMatch(m.loading, m.any);
    case PedidoEnviarStatus::loaded:
      return runMatch(m.loaded, m.any);
    case PedidoEnviarStatus::error:
      return runMatch(m.error, m.any);
  }
  return m.any();
}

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
