// DatabaseHelper's two numbering operations. They are the order domain's rules run on the
// database thread, so they are defined here, beside the numbering, and the database layer knows
// nothing of orders.
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "local/box.h"
#include "local/database_helper.h"
#include "local/settings_keys.h"
#include "local/sqlite_connection.h"
#include "pedido/numeracao_pedido.h"

QCoro::Task<QString> DatabaseHelper::buscarFaixa() {
  const NumeracaoPedido::Entrada entrada = NumeracaoPedido::entradaDoStore();
  auto saida = std::make_shared<std::optional<NumeracaoPedido::Saida>>();
  // (the work is built apart: g++ 12 mishandles a capturing lambda inside a co_await expression)
  std::function<QVariant(SqliteConnection&)> trabalho = [entrada, saida](SqliteConnection& c) {
    *saida = NumeracaoPedido::proximo(c, entrada);
    return QVariant();
  };
  co_await run(std::move(trabalho));
  if ((*saida)->ultimafaixa) Settings::ultimafaixa.set(*(*saida)->ultimafaixa);
  co_return (*saida)->numero;
}

QCoro::Task<QString> DatabaseHelper::findNextAvailableId(qint64 inicio) {
  std::function<QVariant(SqliteConnection&)> trabalho = [inicio](SqliteConnection& c) {
    return QVariant(NumeracaoPedido::primeiroLivre(c, inicio));
  };
  const QVariant livre = co_await run(std::move(trabalho));
  co_return livre.toString();
}
