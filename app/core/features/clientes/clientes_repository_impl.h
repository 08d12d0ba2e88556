#pragma once

#include "features/clientes/clientes_repository.h"

// Reads the local database only (no server requests).
class ClientesRepositoryImpl : public ClientesRepository {
 public:
  QCoro::Task<RowTable> findAllClientes(QString search) override;
  QCoro::Task<QList<Row>> findTitulosClienteByCnpj(QString cnpj) override;
  QCoro::Task<Row> criarPedido(QVariant codcli) override;
};
