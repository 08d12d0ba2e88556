#include "features/produto/produto_regras.h"

#include <gtest/gtest.h>

namespace {

using namespace ProdutoRegras;

TEST(ProdutoRegras, PricesAreWrittenAsTheShortestDecimalWithAPoint) {
  EXPECT_EQ(decimalCurto(10), "10.0");
  EXPECT_EQ(decimalCurto(11.5), "11.5");
  EXPECT_EQ(decimalCurto(12.35), "12.35");
  EXPECT_EQ(decimalCurto(0.1 + 0.2), "0.30000000000000004");  // reads back as the same number
  EXPECT_EQ(decimalCurto(1e21), "1000000000000000000000.0");  // never an exponent
  EXPECT_EQ(decimalCurto(-0.0), "0.0");
  EXPECT_EQ(decimalCurto(0.00001), "0.00001");
  EXPECT_EQ(semDecimais(2.5), "3");
  EXPECT_EQ(semDecimais(-2.5), "-3");
  EXPECT_EQ(semDecimais(24.0), "24");
}

TEST(ProdutoRegras, QuantityBoxTextsAndTheMultiple) {
  for (const char* valida : {"1", "24", " 7 ", "+3"})
    EXPECT_TRUE(quantidadeValida(valida)) << valida;
  for (const char* invalida :
       {"", "0", "-2", "1.5", "2,0", "dez", "+", "1 2", "-99999999999999999999"})
    EXPECT_FALSE(quantidadeValida(invalida)) << invalida;
  // Whole numbers past what the item record holds are read, to be refused as too large.
  EXPECT_EQ(quantidadeValida("999999"), kQuantidadeMaxima);
  EXPECT_EQ(quantidadeValida("99999999999"), 99999999999LL);
  EXPECT_GT(quantidadeValida("123456789012345678901234567890").value_or(0), kQuantidadeMaxima);

  const struct {
    QVariantMap produto;
    double multiplo;
    QString inicial;
  } cases[] = {
      {{{"desc2", "12"}}, 12, "12"},
      {{{"desc2", "12"}, {"multi", "6"}}, 6, "12"},  // an edited item: desc2 is its quantity
      // An edited item of a product without a multiple: never the item's quantity.
      {{{"desc2", "7"}, {"multi", ""}}, 1, "7"},
      {{{"desc2", "7"}, {"multi", QVariant()}}, 1, "7"},
      {{{"desc2", "7"}, {"multi", "caixa"}}, 1, "7"},
      {{{"desc2", "000"}}, 1, "1"},
      {{{"desc2", ""}}, 1, "1"},
      {{}, 1, "1"},
      {{{"desc2", "2,5"}}, 2.5, "3"},
      {{{"desc2", "caixa"}}, 1, "1"},
      {{{"desc2", "0"}}, 1, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.produto.value("desc2").toString().toStdString());
    EXPECT_EQ(multiplo(c.produto), c.multiplo);
    EXPECT_EQ(quantidadeInicial(c.produto), c.inicial);
  }
  EXPECT_EQ(quantidadeAoEsvaziar({{"desc2", "12"}}), "12");
  EXPECT_EQ(quantidadeAoEsvaziar({}), "0");
}

TEST(ProdutoRegras, QuantitiesOffTheMultipleAreRoundedDownAndAskedAgain) {
  const struct {
    int q;
    double m;
    bool adicionar;
    QString quantidade;
    std::optional<QString> aviso;
  } cases[] = {
      {30, 12, false, "24",
       "Quantidade atualizada para 24, sendo uma quantidade do múltiplo - 12.0"},
      {5, 12, false, "1", "Quantidade atualizada para 1, sendo uma quantidade do múltiplo - 12.0"},
      {1, 12, false, "1", "Quantidade atualizada para 1, sendo uma quantidade do múltiplo - 12.0"},
      {24, 12, true, "24", {}},
      {7, 1, true, "7", {}},
      {3, 1.5, true, "3", {}},
      {4, 1.5, false, "3", "Quantidade atualizada para 3, sendo uma quantidade do múltiplo - 1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.q).arg(c.m).toStdString());
    const AjusteMultiplo a = ajustarMultiplo(c.q, c.m);
    EXPECT_EQ(a.adicionar, c.adicionar);
    EXPECT_EQ(a.quantidade, c.quantidade);
    EXPECT_EQ(a.aviso, c.aviso);
  }
}

TEST(ProdutoRegras, FiguresOfTheDescriptionAndTitleCase) {
  EXPECT_EQ(estoqueDaDescricao("ARROZ 0012,50E000030"), 30);
  EXPECT_EQ(estoqueDaDescricao("ARROZ 0012,50D000007"), 7);
  EXPECT_EQ(estoqueDaDescricao("ARROZ 0012,50X000007"), std::nullopt);
  EXPECT_EQ(estoqueDaDescricao("curta"), std::nullopt);
  EXPECT_EQ(precoDaDescricao("ARROZ 0012,50E000030"), 12.5);
  EXPECT_EQ(precoDaDescricao("ARROZ 00AB,50E000030"), std::nullopt);

  EXPECT_EQ(tituloCapitalizado("ARROZ TIPO 1  5KG"), "Arroz Tipo 1  5kg");
  EXPECT_EQ(tituloCapitalizado("ÁGUA d'ávila"), "Água D'ávila");
  EXPECT_EQ(tituloCapitalizado(""), "");
}

TEST(ProdutoRegras, TheOrderIdOfTheProductScreensIsTextAsStored) {
  const struct {
    QVariant argumento;
    QString id;
  } cases[] = {
      {QVariant(), ""},
      {QVariant(0), ""},  // the home menu's "no order"
      {QVariant(QStringLiteral("0")), ""},
      {QVariant(QStringLiteral("")), ""},
      {QVariant(QStringLiteral("0120051")), "0120051"},  // the zero stays: another order
      {QVariant(QStringLiteral("20261214080531123")), "20261214080531123"},
      {QVariant(qlonglong(120051)), "120051"},
      {QVariant(QStringLiteral(" 120051 ")), "120051"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argumento.toString().toStdString());
    EXPECT_EQ(idPedido(c.argumento), c.id);
  }
}

}  // namespace
