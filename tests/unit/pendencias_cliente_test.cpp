#include "features/clientes/pendencias_cliente.h"

#include <gtest/gtest.h>

namespace {

// The available balance is read as the amount it is: a balance written with thousands
// separators is there, not a blocked customer.
TEST(PendenciasCliente, AvailableBalanceIsReadAsAnAmount) {
  const struct {
    QVariant vlrPendente;
    double saldo;
  } casos[] = {
      {"1.500,00", 1500.0}, {"1500.5", 1500.5}, {"12,5", 12.5}, {".5", 0.5}, {"", 0.0},
      {QVariant(), 0.0},    {"-10", 0.0},       {"abc", 0.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.vlrPendente.toString().toStdString());
    EXPECT_EQ(PendenciasCliente::saldoDisponivel(c.vlrPendente), c.saldo);
  }
  const QDateTime agora(QDate(2024, 1, 31), QTime(10, 0));
  EXPECT_TRUE(PendenciasCliente::motivos({{"VLRPENDENTE", "1.500,00"}}, {}, agora).isEmpty());
  EXPECT_EQ(PendenciasCliente::motivos({{"VLRPENDENTE", "0,00"}}, {}, agora).value(0),
            QString("Saldo indisponível: R$") + QChar(0xA0) + "0,00");
}

}  // namespace
