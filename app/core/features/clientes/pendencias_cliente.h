#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "local/database_helper.h"

// The pre-order check of a customer and the readings of its stored texts that the detail screen
// shows. Amounts are decimal texts with "," or "."; dates are eight digits DDMMYYYY. A value that
// cannot be read is shown as it came: never a made-up zero or date.
namespace PendenciasCliente {

// The available balance as the check reads it: VLRPENDENTE read as an amount ("1.500,00" is
// 1500); 0 when it is not one, and when it is absent, empty or negative.
double saldoDisponivel(const QVariant& vlrPendente);

// STATUS "B".
bool bloqueado(const Row& cliente);

// The date of an eight-digit DDMMYYYY text; absent for anything else.
std::optional<QDate> lerData(const QString& ddmmyyyy);
// "DD/MM/YYYY", or the text as it came when it is not a DDMMYYYY date.
QString textoData(const QString& ddmmyyyy);

// An amount with "," or "." as decimal separator; absent when blank or not a number.
std::optional<double> lerValor(const QVariant& valor);
// The amount in money form, or the text as it came when it is not a number.
QString textoValor(const QVariant& valor);

// Due at 00:00 of its day, local time, before `agora`: a receivable due today is already
// overdue. One whose due date cannot be read is not called overdue.
bool vencido(const QString& vencimento, const QDateTime& agora);

// The reasons, in this order: no available balance, blocked, then each overdue receivable in
// list order.
QStringList motivos(const Row& cliente, const QList<Row>& titulos, const QDateTime& agora);

}  // namespace PendenciasCliente
