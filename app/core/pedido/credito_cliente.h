#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

// The credit-limit check of an order's customer: the customer's available credit (VLRPENDENTE)
// must cover the orders sent to it today (not removed) plus this order, and be above zero.
namespace CreditoCliente {

// Yes or no for the order `id`. Every amount is read with the amounts' reader and summed
// exactly; any failure (no such order or customer, an amount that cannot be read, the database)
// answers no: the check fails closed.
QCoro::Task<bool> validarSaldoCompra(QString id);

// The company asks for the check (the session's blq_credito_cliente is "1"); an unreadable
// session asks for it too.
bool exigido();

extern const QString kSemLimite;  // "Sem limite para esse Cliente (pedidos em aberto), ..."

}  // namespace CreditoCliente
