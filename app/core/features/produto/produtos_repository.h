#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "local/database_helper.h"
#include "local/row_table.h"

// The products of the local database, their price tables, and the stock balance asked of the
// company server.
class ProdutosRepository {
 public:
  virtual ~ProdutosRepository() = default;

  // The rows of PRODUTOS for the list, ordered by nome. `filtro` is "", "P", "Q", "N" (the
  // product's class, desc3) or "M" (the mix of order `idPedido`, as stored; search text
  // ignored). A text
  // that reads as a whole number of 1 or more first looks for that code read as an integer,
  // then for codes containing the text; otherwise, or when neither finds anything, the text is
  // looked for in nome (`isAlfa`; at its start only with `isInit`) or in codigo. Throws
  // RepositoryException("Erro ao buscar produtos").
  virtual QCoro::Task<RowTable> findAllProdutos(QString idPedido, bool isAlfa, bool isInit,
                                                QString search, QString filtro) = 0;

  // The price rows (tbpreco, valor, custo, st) of the tables of the product that are also
  // negotiations, one per table; none for a code that is not a whole number. Codes are compared
  // as integers: the price list may write "123" for the product "00123". Throws
  // RepositoryException("Erro ao buscar prazos").
  virtual QCoro::Task<QList<Row>> findNegociasByProduto(QString codigo) = 0;

  // The whole TABPRECO row of the product in table `tabela` (its desc1 is the minimum quantity),
  // found the same way as the price rows, so that a price offered always comes with its
  // minimum; an empty row when there is none. Throws DatabaseException when the read fails.
  virtual QCoro::Task<Row> buscarPrecoProduto(QString codigo, QString tabela) = 0;

  // A row whose nometabpadrao is the table to preselect: with the setting "negociacao" on, the
  // table of the order's latest item (of product `idProduto` when it is given); otherwise, or
  // when the order has none, PARAMETR's nometabpadrao. Throws RepositoryException("Erro ao
  // buscar prazos").
  virtual QCoro::Task<Row> buscarNegociacaoPadrao(QString idPedido, QString idProduto = {}) = 0;

  // The server's stock answer for the product (get_estoque.php), as a JSON object. Throws
  // RepositoryException("Erro ao buscar saldo") when the request fails, and std::runtime_error
  // for an answer that is not a JSON object.
  virtual QCoro::Task<QJsonObject> buscarSaldoProduto(QString codigo) = 0;
  // The stock alert letter of the product (PRODUTO2.valor2 of the row whose valor1 is `codigo`:
  // "A" to "D"); empty when there is none. Throws DatabaseException when the read fails.
  virtual QCoro::Task<QString> buscarAlertaEstoque(QString codigo) = 0;
  // The order's item of product `codigo` takes a new quantity, unit price, cost and price table;
  // the number of items changed (0 when the item left the order).
  virtual QCoro::Task<int> alterarItemPedido(QString idPedido, QString codigo, QString qtde,
                                             QString valor, QString custo, QString tabela) = 0;
  // A new item of order `idPedido`, launched at `dtLan` ("yyyy-MM-dd HH:mm").
  virtual QCoro::Task<void> inserirItemPedido(QString idPedido, QString dtLan, QString codigo,
                                              QString qtde, QString valor, QString custo,
                                              QString tabela) = 0;
};
