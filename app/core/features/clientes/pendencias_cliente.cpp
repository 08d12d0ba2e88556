/*
 * Implements the pre-order check and the display texts of a customer's stored values. motivos
 * reads VLRPENDENTE through saldoDisponivel and STATUS through bloqueado, then tests each
 * receivable's VENCIMENTO with vencido. lerData and lerValor are the only parsers: the check and
 * the display texts (textoData, textoValor) all go through them. When a value cannot be read, the
 * display texts fall back to the stored text.
 */
#include "features/clientes/pendencias_cliente.h"

#include "extensions/formatter_extension.h"
#include "util/decimal_reader.h"

namespace PendenciasCliente {

namespace {
QString texto(const Row& row, const char* column) {
  return row.value(QLatin1String(column)).toString();
}
}  // namespace

double saldoDisponivel(const QVariant& vlrPendente) {
  // A negative balance reads 0 too: there is nothing available either way.
  const std::optional<double> value = DecimalReader::read(vlrPendente);
  return value && *value > 0 ? *value : 0.0;
}

bool bloqueado(const Row& cliente) {
  return texto(cliente, "STATUS") == QLatin1String("B");
}

std::optional<QDate> lerData(const QString& ddmmyyyy) {
  // Only exactly eight ASCII digits reach the parse, so "1/1/2024", spaces or signs give no date.
  // The parse then rejects impossible days such as "31022024".
  if (ddmmyyyy.size() != 8) return std::nullopt;
  for (const QChar ch : ddmmyyyy)
    if (ch < u'0' || ch > u'9') return std::nullopt;
  const QDate date = QDate::fromString(ddmmyyyy, QStringLiteral("ddMMyyyy"));
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString textoData(const QString& ddmmyyyy) {
  const std::optional<QDate> date = lerData(ddmmyyyy);
  return date ? date->toString(QStringLiteral("dd/MM/yyyy")) : ddmmyyyy;
}

std::optional<double> lerValor(const QVariant& valor) {
  return DecimalReader::read(valor);
}

QString textoValor(const QVariant& valor) {
  const std::optional<double> value = lerValor(valor);
  return value ? real(*value) : valor.toString();
}

bool vencido(const QString& vencimento, const QDateTime& agora) {
  const std::optional<QDate> date = lerData(vencimento);
  // This compares against midnight of the due day. For agora at 10:00 on 05/03/2024, "05032024" is
  // overdue and "06032024" is not.
  return date && QDateTime(*date, QTime(0, 0)) < agora;
}

QStringList motivos(const Row& cliente, const QList<Row>& titulos, const QDateTime& agora) {
  QStringList out;
  const double saldo = saldoDisponivel(cliente.value(QStringLiteral("VLRPENDENTE")));
  // saldoDisponivel has already clamped the balance, so this fires both for an absent and for a
  // negative VLRPENDENTE. The text shows the clamped 0, not the stored value.
  if (saldo <= 0) out.append(QStringLiteral("Saldo indisponível: ") + real(saldo));
  if (bloqueado(cliente)) out.append(QStringLiteral("Cliente com Situação B = Bloqueado"));
  for (const Row& titulo : titulos) {
    const QString vencimento = texto(titulo, "VENCIMENTO");
    if (!vencido(vencimento, agora)) continue;
    out.append(QStringLiteral("Boleto Vencido: ") + texto(titulo, "PEDIDO") +
               QStringLiteral(" | ") + texto(titulo, "PARCELA") + QStringLiteral(" | ") +
               textoData(vencimento) + QStringLiteral(" | ") +
               textoValor(titulo.value(QStringLiteral("TOTAL"))));
  }
  return out;
}

}  // namespace PendenciasCliente
