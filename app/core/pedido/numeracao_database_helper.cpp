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
  auto trabalho = [entrada](SqliteConnection& c) { return NumeracaoPedido::proximo(c, entrada); };
  const NumeracaoPedido::Saida saida = co_await run(std::move(trabalho));
  if (saida.ultimafaixa) Settings::ultimafaixa.set(*saida.ultimafaixa);
  co_return saida.numero;
}

QCoro::Task<QString> DatabaseHelper::findNextAvailableId(qint64 inicio) {
  auto trabalho = [inicio](SqliteConnection& c) { return NumeracaoPedido::primeiroLivre(c, inicio); };
  co_return co_await run(std::move(trabalho));
}
