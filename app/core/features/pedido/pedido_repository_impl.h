#pragma once

#include <memory>

#include "features/pedido/pedido_repository.h"
#include "rest_cliente/api_client.h"

class PedidoRepositoryImpl : public PedidoRepository {
 public:
  // `cepUrl`: the postal-code service's base address; empty takes the installation's setting.
  // `cepTimeoutMs`: its connect and receive time-outs (tests shorten them).
  explicit PedidoRepositoryImpl(std::shared_ptr<ApiClient> api, QString cepUrl = {},
                                int cepTimeoutMs = kCepTimeoutMs);

  QCoro::Task<QJsonObject> sendPedido(CorpoPedido corpo) override;
  QCoro::Task<QJsonObject> buscarFaixaOnline() override;
  QCoro::Task<QJsonObject> buscarCep(QString cep, QPointer<CancelToken> cancelar = {}) override;
  QCoro::Task<QList<QVariantMap>> findAllPedidos(QString search) override;

  static constexpr int kCepTimeoutMs = 10'000;

 private:
  // The postal-code lookup's limits: its whole time within the time-out as well.
  ApiLimits limitesCep() const;

  std::shared_ptr<ApiClient> api_;
  QString cepUrl_;
  int cepTimeoutMs_;
};
