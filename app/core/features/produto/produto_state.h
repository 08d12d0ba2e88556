#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

#include "local/database_helper.h"
#include "local/row_table.h"
#include "state/match.h"

#define PRODUTO_STATUS_VALUES(X) X(initial) X(loading) X(loaded) X(added) X(error)
VENDRIX_STATUS(ProdutoStatus, PRODUTO_STATUS_VALUES)

// The record of the product list and of the product detail (each screen has its own controller).
struct ProdutoState {
  ProdutoStatus status = ProdutoStatus::initial;
  RowTable produtos;                        // the rows the list shows
  QList<Row> prazos;                        // price rows: tbpreco, valor, custo, st
  std::optional<QString> precoSelecionado;  // name of the chosen price table
  std::optional<QString> saldoEstoque;      // "<n> Un." from the server
  QStringList errors;                       // reasons shown in the "Ponto Importante" dialog
  std::optional<QString> errorMessage;
  std::optional<QString> img;  // the product photo's local file

  struct Changes {
    std::optional<ProdutoStatus> status;
    std::optional<RowTable> produtos;
    std::optional<QList<Row>> prazos;
    std::optional<QString> precoSelecionado;
    std::optional<QString> saldoEstoque;
    std::optional<QStringList> errors;
    std::optional<QString> errorMessage;
    std::optional<QString> img;
  };
  ProdutoState copyWith(const Changes& c) const {
    ProdutoState s = *this;
    if (c.status) s.status = *c.status;
    if (c.produtos) s.produtos = *c.produtos;
    if (c.prazos) s.prazos = *c.prazos;
    if (c.precoSelecionado) s.precoSelecionado = c.precoSelecionado;
    if (c.saldoEstoque) s.saldoEstoque = c.saldoEstoque;
    if (c.errors) s.errors = *c.errors;
    if (c.errorMessage) s.errorMessage = c.errorMessage;
    if (c.img) s.img = c.img;
    return s;
  }
  // `errors` takes no part: the dialog opens for a new status, not for a new list.
  auto props() const {
    return std::tie(status, produtos, errorMessage, prazos, img, precoSelecionado, saldoEstoque);
  }
  bool operator==(const ProdutoState& o) const { return props() == o.props(); }
};
