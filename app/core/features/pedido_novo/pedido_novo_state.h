#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <tuple>

#include "state/match.h"

#define PEDIDO_NOVO_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(error)
VENDRIX_STATUS(PedidoNovoStatus, PEDIDO_NOVO_STATUS_VALUES)

// The order editor: one order's items, the payment terms it qualifies for and the chosen one.
struct PedidoNovoState {
  PedidoNovoStatus status = PedidoNovoStatus::initial;
  // The order row as last re-read by transformarPedido (the screen keeps its own copy).
  std::optional<QVariantMap> pedido;
  std::optional<QString> errorMessage;
  // Rows of PRAZOS (nome, desc, vlrmin) the order currently qualifies for.
  std::optional<QList<QVariantMap>> prazos;
  // The chosen term; an empty map: none chosen.
  std::optional<QVariantMap> prazoSelecionado;
  // The order's items (pedidos_itens plus the product's nome, codigo and desc2 as emb); absent
  // until the first load.
  std::optional<QList<QVariantMap>> items;
  // The result of the last item search.
  std::optional<QList<QVariantMap>> itemsFilter;
  // The department chosen in the notes dialog (set by the screen, carried by every copy).
  std::optional<QString> nome;
  // The item list's sort option.
  QString orderSelecionado = QStringLiteral("Original");

  struct Changes {
    std::optional<PedidoNovoStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QList<QVariantMap>> items;
    std::optional<QList<QVariantMap>> itemsFilter;
    std::optional<QString> orderSelecionado;
    std::optional<QVariantMap> pedido;
    std::optional<QVariantMap> prazoSelecionado;
    std::optional<QList<QVariantMap>> prazos;
  };
  PedidoNovoState copyWith(const Changes& c) const {
    PedidoNovoState s = *this;
    if (c.status) s.status = *c.status;
    if (c.errorMessage) s.errorMessage = c.errorMessage;
    if (c.items) s.items = c.items;
    if (c.itemsFilter) s.itemsFilter = c.itemsFilter;
    if (c.orderSelecionado) s.orderSelecionado = *c.orderSelecionado;
    if (c.pedido) s.pedido = c.pedido;
    if (c.prazoSelecionado) s.prazoSelecionado = c.prazoSelecionado;
    if (c.prazos) s.prazos = c.prazos;
    return s;
  }
  auto props() const {
    return std::tie(status, pedido, errorMessage, prazos, prazoSelecionado, items, itemsFilter,
                    nome, orderSelecionado);
  }
  bool operator==(const PedidoNovoState& o) const { return props() == o.props(); }
};
