/*
 * The server-backed home repository: it keeps the shared ApiClient that the import request needs,
 * and reads the local databases for the range and the unsent orders.
 */
#pragma once

#include <memory>

#include "features/home/home_repository.h"
#include "rest_cliente/api_client.h"

class HomeRepositoryImpl : public HomeRepository {
 public:
  explicit HomeRepositoryImpl(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

  QCoro::Task<ImportPayload> findAllData() override;
  QCoro::Task<QString> faixaImportada() override;
  QCoro::Task<QList<PedidosEmOutroBanco>> pedidosEmOutrosBancos() override;

 private:
  std::shared_ptr<ApiClient> api_;
};
