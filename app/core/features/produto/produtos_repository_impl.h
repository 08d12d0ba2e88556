/*
 * Implements ProdutosRepository over an ApiClient: every product query and order-item change
 * declared here is an override, and all of them share the one client passed to the constructor.
 */
#pragma once

#include <memory>

#include "features/produto/produtos_repository.h"
#include "rest_cliente/api_client.h"

class ProdutosRepositoryImpl : public ProdutosRepository {
 public:
  /* Takes shared ownership of the client, so it stays alive as long as this repository does, even
     after the caller drops its own pointer. */
  explicit ProdutosRepositoryImpl(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

  QCoro::Task<RowTable> findAllProdutos(QString idPedido, bool isAlfa, bool isInit, QString search,
                                        QString filtro) override;
  QCoro::Task<QList<Row>> findNegociasByProduto(QString codigo) override;
  QCoro::Task<Row> buscarPrecoProduto(QString codigo, QString tabela) override;
  /* A default argument comes from the static type at the call, so a caller holding a
     ProdutosRepository gets that interface's default rather than this one. */
  QCoro::Task<Row> buscarNegociacaoPadrao(QString idPedido, QString idProduto = {}) override;
  QCoro::Task<QJsonObject> buscarSaldoProduto(QString codigo) override;
  QCoro::Task<QString> buscarAlertaEstoque(QString codigo) override;
  QCoro::Task<int> alterarItemPedido(QString idPedido, QString codigo, QString qtde, QString valor,
                                     QString custo, QString tabela) override;
  QCoro::Task<void> inserirItemPedido(QString idPedido, QString dtLan, QString codigo, QString qtde,
                                      QString valor, QString custo, QString tabela) override;

 private:
  std::shared_ptr<ApiClient> api_;
};
