/*
 * Declares the product repository, which answers product lists, negotiations and stock balance
 * through an ApiClient it shares ownership of.
 */
#pragma once

#include <memory>

#include "repositories/produto/produtos_repository.h"
#include "rest_cliente/api_client.h"

class ProdutosRepositoryImpl : public ProdutosRepository {
 public:
  explicit ProdutosRepositoryImpl(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

  QCoro::Task<RowTable> findAllProdutos(qint64 idPedido, bool isAlfa, bool isInit, QString search,
                                        QString filtro) override;
  QCoro::Task<QList<Row>> findNegociasByProduto(QString codigo) override;
  /* Default arguments bind to the static type: a call made through the ProdutosRepository
     interface uses that interface's default, not this one. */
  QCoro::Task<Row> buscarNegociacaoPadrao(qint64 idPedido, QString idProduto = {}) override;
  QCoro::Task<QJsonObject> buscarSaldoProduto(QString codigo) override;

 private:
  std::shared_ptr<ApiClient> api_;
};
