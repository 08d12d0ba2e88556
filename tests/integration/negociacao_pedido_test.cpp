// The negotiation change of an order (pedido/negociacao_pedido.h) on a real database: how each
// item is priced, and that the change is all or nothing.
#include "pedido/negociacao_pedido.h"

#include "support/database_fixture.h"

namespace {

// The order's id; preparar keys every row it writes by it, and item() reads the one item back
// under it.
const QString kId = "20240131235959123";

class NegociacaoPedidoTest : public DatabaseFixture {
 protected:
  // Both negotiation names go into NEGOCIA once. preparar never empties that table, so both names
  // stay there for every case.
  void SetUp() override {
    DatabaseFixture::SetUp();
    for (const char* n : {"TABELA 1", "TABELA 2"}) await(db().insert("NEGOCIA", {{"nome", n}}));
  }

  // Each case starts from empty pedidos, pedidos_itens, CLIENTES and TABPRECO, so nothing leaks
  // from the case before. The order has one item of product 10 on TABELA 1 at 30.0 with cost 21.0,
  // and TABELA 1 has its own price row. An invalid flagSt leaves the customer out, and an empty
  // precoPara leaves TABELA 2 without a row.
  void preparar(const QVariant& flagSt, const QString& envio, const QVariantMap& precoPara) {
    for (const char* t : {"pedidos", "pedidos_itens", "CLIENTES", "TABPRECO"})
      await(db().deleteAll(t));
    if (flagSt.isValid())
      await(db().insert("CLIENTES", {{"CODCLI", "77"}, {"nome", "Cliente"}, {"DESC01", flagSt}}));
    await(db().insert("pedidos",
                      {{"id", kId}, {"cliente", "77"}, {"envio", envio}, {"situacao", "V"}}));
    await(db().insert("pedidos_itens", {{"id_pedido", kId},
                                        {"cod_produto", "10"},
                                        {"qtde", "1"},
                                        {"valor", "30.0"},
                                        {"custo", "21.0"},
                                        {"nome_negoc", "TABELA 1"}}));
    await(db().insert("TABPRECO", {{"idprod", "10"},
                                   {"tbpreco", "TABELA 1"},
                                   {"valor", "30"},
                                   {"desc2", "2"},
                                   {"custo", "21"}}));
    if (!precoPara.isEmpty()) {
      QVariantMap row = precoPara;
      row.insert("idprod", "010");  // codes matched by their number
      // The stored name ends in a space, but the change asks for "TABELA 2". The cases that reach
      // TABELA 2's price show that this row is still found.
      row.insert("tbpreco", "TABELA 2 ");
      await(db().insert("TABPRECO", row));
    }
  }

  // Returns the text "negotiation price cost", for example "TABELA 1 30.0 21.0". Because the check
  // compares text, the way each number is formatted is checked too.
  QString item() {
    const Row r = await(db().queryFirstSelect(
        "select nome_negoc, valor, custo from pedidos_itens where id_pedido = ?", {kId}));
    return r.value("nome_negoc").toString() + ' ' + r.value("valor").toString() + ' ' +
           r.value("custo").toString();
  }
};

// With ST the new price is valor plus desc2 (25,50 + 1.5 = 27.0); without ST it is valor alone
// (25.5). A zero or unreadable price on TABELA 2 keeps the item on the "de" table, priced from
// that table: 30 + 2 = 32.0 with ST, or 30.0 without.
TEST_F(NegociacaoPedidoTest, EachItemIsPricedAsAddingItWouldBe) {
  const struct {
    const char* nome;
    QVariant flagSt;  // the customer's DESC01; invalid: no such customer any more
    QString envio;
    QVariantMap para;  // TABELA 2's row for the product; empty: none
    QString de;        // move only this negotiation's items ("" all)
    QString esperado;  // "negotiation price cost" of the item afterwards
    // The expected Resultado::movidos: how many items changed negotiation. It is 0 for a sent
    // order.
    int movidos;
    // The expected Resultado::enviado; it is set only when the order's envio is "E".
    bool enviado;
  } casos[] = {
      {"cliente com ST",
       "1",
       "A",
       {{"valor", "25,50"}, {"desc2", "1.5"}, {"custo", "18.25"}},
       "",
       "TABELA 2 27.0 18.25",
       1,
       false},
      {"cliente sem ST",
       "0",
       "A",
       {{"valor", "25,50"}, {"desc2", "1.5"}, {"custo", "18.25"}},
       "",
       "TABELA 2 25.5 18.25",
       1,
       false},
      {"cliente fora dos dados: com ST",
       QVariant(),
       "A",
       {{"valor", "25.5"}, {"desc2", "1.5"}, {"custo", "18"}},
       "",
       "TABELA 2 27.0 18.0",
       1,
       false},
      {"valores exatos",
       "1",
       "A",
       {{"valor", "0.1"}, {"desc2", "0.2"}, {"custo", "1.500,25"}},
       "",
       "TABELA 2 0.3 1500.25",
       1,
       false},
      {"custo em branco",
       "0",
       "A",
       {{"valor", "25"}, {"desc2", ""}, {"custo", ""}},
       "",
       "TABELA 2 25.0 0.0",
       1,
       false},
      {"preco zero volta para a de",
       "1",
       "A",
       {{"valor", "0"}, {"desc2", "0"}, {"custo", "1"}},
       "TABELA 1",
       "TABELA 1 32.0 21.0",
       1,
       false},
      {"preco ilegivel volta para a de",
       "0",
       "A",
       {{"valor", "vinte"}, {"desc2", "0"}, {"custo", "1"}},
       "TABELA 1",
       "TABELA 1 30.0 21.0",
       1,
       false},
      {"sem preco em nenhuma fica como estava", "0", "A", {}, "", "TABELA 1 30.0 21.0", 1, false},
      {"pedido enviado nao muda",
       "1",
       "E",
       {{"valor", "25"}, {"desc2", "0"}, {"custo", "1"}},
       "",
       "TABELA 1 30.0 21.0",
       0,
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    preparar(c.flagSt, c.envio, c.para);
    const NegociacaoPedido::Resultado r =
        await(NegociacaoPedido::alterarNegociacao(c.de, kId, "TABELA 2"));
    EXPECT_EQ(item(), c.esperado);
    EXPECT_EQ(r.movidos, c.movidos);
    EXPECT_EQ(r.enviado, c.enviado);
  }
}

// The trigger aborts the first update of pedidos_itens.valor, which comes after the items are
// moved. The item reading "TABELA 1 30.0 21.0" afterwards shows that the move was undone as well.
TEST_F(NegociacaoPedidoTest, AChangeThatFailsMidwayChangesNothing) {
  preparar("1", "A", {{"valor", "25"}, {"desc2", "0"}, {"custo", "1"}});
  // The items are moved, then pricing them fails.
  await(db().updateQuery(
      "CREATE TRIGGER falha BEFORE UPDATE OF valor ON pedidos_itens BEGIN SELECT RAISE(ABORT, "
      "'disco cheio simulado'); END"));
  // The database's abort reaches the caller as DatabaseException through await.
  EXPECT_THROW(await(NegociacaoPedido::alterarNegociacao("", kId, "TABELA 2")), DatabaseException);
  EXPECT_EQ(item(), "TABELA 1 30.0 21.0");
}

}  // namespace
