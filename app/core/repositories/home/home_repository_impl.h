/*
 * Declares the import repository over an ApiClient held by QPointer, so a client deleted elsewhere
 * reads as null.
 */
#pragma once

#include <QPointer>

#include "repositories/home/home_repository.h"
#include "rest_cliente/api_client.h"

class HomeRepositoryImpl : public HomeRepository {
 public:
  explicit HomeRepositoryImpl(ApiClient* api) : api_(api) {}

  QCoro::Task<ImportPayload> findAllData() override;

 private:
  QPointer<ApiClient> api_;
};
