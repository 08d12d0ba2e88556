#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "features/clientes/clientes_repository_impl.h"
#include "features/pedido/pedido_repository_impl.h"
#include "features/produto/produtos_repository_impl.h"
#include "features/titulo/titulos_repository_impl.h"
#include "support/database_fixture.h"

namespace {

// Names that LIKE's wildcards would confuse: "100%" also fits "1000 ..." and "E_B" also fits
// "EXB" when "%" and "_" act as wildcards, and a "\" that is not escaped itself turns the
// character after it into a plain one.
const QList<std::pair<QString, QString>> kNomes = {
    {"1", "100% NATURAL"}, {"2", "1000 NATURAL"},   {"3", "CAFE_BOM"},
    {"4", "CAFEXBOM"},     {"5", "BARRA \\ FINAL"}, {"6", "D'AVILA"},
};

// The search of each list screen, as its repository runs it on a real database file: customers,
// receivables and orders by the customer's name, products by their name (contained, or at the
// beginning with "Busca Início") and by their code. Each gives the codes of the names found.
class BuscaLiteralTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    int n = 0;
    for (const auto& [codigo, nome] : kNomes) {
      ++n;
      // Codes and documents are digits, so only the names hold what is typed below.
      const QString documento = QString(11, QChar(u'0' + n));
      await(db().insert(
          "CLIENTES",
          {{"CODCLI", codigo}, {"cpf_cnpj", documento}, {"nome", nome}, {"DESC01", "0"}}));
      await(db().insert("TITULOS", {{"CNPJ", documento},
                                    {"PEDIDO", codigo},
                                    {"PARCELA", "1/1"},
                                    {"VENCIMENTO", "31012027"},
                                    {"TOTAL", "10,5"}}));
      await(db().insert("pedidos", {{"id", codigo},
                                    {"cliente", codigo},
                                    {"datapedido", QStringLiteral("2024-01-0%1 10:00:00").arg(n)},
                                    {"envio", "A"},
                                    {"situacao", "P"}}));
      await(db().insert("PRODUTOS", {{"codigo", codigo}, {"nome", nome}}));
    }
  }

  // The codes found, sorted and joined ("1 3"), so that a failure reads plainly.
  static std::string codigos(QStringList out) {
    out.sort();
    return out.join(u' ').toStdString();
  }
  static std::string codigos(const RowTable& rows, const QString& coluna) {
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i) out << rows.text(i, coluna);
    return codigos(out);
  }

  std::string clientes(const QString& s) {
    return codigos(await(ClientesRepositoryImpl().findAllClientes(s)), "CODCLI");
  }
  std::string titulos(const QString& s) {
    return codigos(await(TitulosRepositoryImpl().findTitulosByCNPJ(s)), "PEDIDO");
  }
  std::string pedidos(const QString& s) {
    QStringList out;
    for (const QVariantMap& r : await(PedidoRepositoryImpl(nullptr).findAllPedidos(s)))
      out << r.value("id").toString();
    return codigos(out);
  }
  std::string produtos(const QString& s, bool isAlfa, bool isInit) {
    return codigos(
        await(ProdutosRepositoryImpl(nullptr).findAllProdutos({}, isAlfa, isInit, s, {})),
        "codigo");
  }
};

TEST_F(BuscaLiteralTest, WhatIsTypedIsSearchedLiterallyOnEveryListScreen) {
  const struct {
    QString texto;
    std::string contem;  // codes of the names holding the text
    std::string comeca;  // codes of the names beginning with it
  } cases[] = {
      {"100%", "1", "1"},
      {"%", "1", ""},
      {"_", "3", ""},
      {"E_B", "3", ""},
      {"\\", "5", ""},
      {"A \\ F", "5", ""},
      {"\\%", "", ""},
      {"'", "6", ""},
      {"D'A", "6", "6"},
      {"CAFE", "3 4", "3 4"},
      {"'; DROP TABLE CLIENTES; --", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(clientes(c.texto), c.contem) << "clientes";
    EXPECT_EQ(titulos(c.texto), c.contem) << "titulos";
    EXPECT_EQ(pedidos(c.texto), c.contem) << "pedidos";
    EXPECT_EQ(produtos(c.texto, true, false), c.contem) << "produtos ALF";
    EXPECT_EQ(produtos(c.texto, true, true), c.comeca) << "produtos ALF, Busca Início";
    // NUM mode looks in the codes, which are digits only.
    EXPECT_EQ(produtos(c.texto, false, false), "") << "produtos NUM";
  }
  // The empty text lists everything, and nothing above touched the data.
  const std::string todos = "1 2 3 4 5 6";
  EXPECT_EQ(clientes({}), todos);
  EXPECT_EQ(titulos({}), todos);
  EXPECT_EQ(pedidos({}), todos);
  EXPECT_EQ(produtos({}, true, false), todos);
}

}  // namespace
