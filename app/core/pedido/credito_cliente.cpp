/*
 * Decides whether an order's customer has credit for it. exigido reads the session flag.
 * validarSaldoCompra runs three queries in turn: the order's customer, the items counted as open,
 * and the customer's VLRPENDENTE. It then compares that limit with the exact sum of the items, and
 * any exception is logged and answers false.
 */
#include "pedido/credito_cliente.h"

#include <stdexcept>

#include "local/database_helper.h"
#include "util/clock.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"
#include "local/sessao.h"

namespace CreditoCliente {

const QString kSemLimite = QStringLiteral(
    "Sem limite para esse Cliente (pedidos em aberto), favor validar com seu Gestor.");

bool exigido() {
  try {
    // Only the exact text "1" turns the check on; a missing value reads as empty and leaves it
    // off.
    return Util::AUTH().blq_credito_cliente.value_or(QString()) == u"1";
  } catch (const std::exception&) {
    return true;  // an unreadable session: the check runs (and fails closed)
  }
}

QCoro::Task<bool> validarSaldoCompra(QString id) {
  try {
    DatabaseHelper& db = DatabaseHelper::instance();
    // (values built apart: g++ 12 and braced lists inside co_await)
    const QVariantList porId = {id};
    const QString sqlCliente =
        QStringLiteral("select cliente FROM pedidos WHERE id = ?   ORDER BY datapedido DESC");
    const Row pedido = co_await db.queryFirstSelect(sqlCliente, porId);
    const QVariant cliente = pedido.value(QStringLiteral("cliente"));
    // A null customer, as when no order has this id, throws and ends as false.
    if (cliente.isNull()) throw std::runtime_error("pedido sem cliente");
    // Formatted as yyyy-MM-dd to compare with SQLite's Date(datapedido).
    const QString hoje = Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // The items of today's sent orders of the customer and of this order; summed here, with the
    // amounts' reader ("1.500,00" is 1500, not 1.5).
    const QVariantList args = {QStringLiteral("E"), cliente.toString(), QStringLiteral("X"), hoje,
                               id};
    const QString sqlItens = QStringLiteral(
        "SELECT PI.valor, PI.qtde FROM pedidos P inner join pedidos_itens PI on PI.id_pedido = "
        "P.id WHERE ( envio = ? and cliente = ? and situacao != ? and Date(datapedido) = ? ) or "
        "P.id = ?");
    // The OR with P.id = ? adds this order's items even while it is not yet sent today.
    const QList<Row> itens = co_await db.queryRows(sqlItens, args);
    Decimal emAberto;
    for (const Row& item : itens) {
      const auto valor = DecimalReader::decimal(item.value(QStringLiteral("valor")));
      const auto qtde = DecimalReader::decimal(item.value(QStringLiteral("qtde")));
      // One unreadable amount throws instead of being skipped, so the sum is never understated.
      if (!valor || !qtde) throw std::runtime_error("valor ou quantidade ilegível");
      emAberto += *valor * *qtde;
    }
    const QString sqlLimite =
        QStringLiteral("SELECT VLRPENDENTE limite FROM CLIENTES  WHERE CODCLI = ? ");
    const QVariantList porCliente = {cliente.toString()};
    const Row cli = co_await db.queryFirstSelect(sqlLimite, porCliente);
    const std::optional<Decimal> limite =
        DecimalReader::decimal(cli.value(QStringLiteral("limite")));
    if (!limite) throw std::runtime_error("cliente sem limite de crédito legível");
    // For example, limit 5000 with 3000 open answers yes, and limit 0 with nothing open answers no
    // because the limit must be above zero.
    co_return *limite >= emAberto&&* limite > Decimal();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao validar o saldo do cliente"),
                        QString::fromUtf8(e.what()));
  }
  co_return false;
}

}  // namespace CreditoCliente
