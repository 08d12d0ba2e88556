/*
 * Checks order numbering on a real database. buscarFaixa picks the next order number from the
 * FAIXAS range, the PARAMETR proxped counter, the sent orders and the stored mudarfaixa,
 * ultimopedido and ultimafaixa keys. findNextAvailableId skips ids already in pedidos. renumerar
 * moves one order's rows in four tables as a single unit. preparar lays out each Caso from empty
 * tables, and buscarFaixa then runs against it. Some cases expect a number, some the kErro text,
 * and some an exception.
 */
#include "pedido/numeracao_pedido.h"

#include <optional>

#include "local/sqlite_connection.h"
#include "support/database_fixture.h"

namespace {

// buscarFaixa returns this text rather than throwing when the range has no number left, so the
// cases list it as an ordinary result.
const QString kErro = "ERRO: Pedido fora da faixa e/ou não existe, verifique!";

struct Pedido {
  QString id;
  QString envio;
};

struct Caso {
  const char* nome;
  // The range's start and end, inserted as one FAIXAS row.
  std::optional<std::pair<QString, QString>> faixa;  // FAIXAS row; absent: no row
  std::optional<QString> proxped;                    // PARAMETR row; absent: no row
  QList<Pedido> pedidos;
  QVariant mudarfaixa;  // store values; invalid: key absent
  QVariant ultimopedido;
  QVariant ultimafaixa;
  std::optional<QString> esperado;  // absent: buscarFaixa fails
  QVariant ultimafaixaDepois;       // invalid: key still absent
};

const std::pair<QString, QString> k1000{"1000", "1999"};
const std::pair<QString, QString> k2000{"2000", "2999"};

// Examples: proxped 1500 in 1000-1999 gives 1501. An ultimopedido of 1999 at the end of the range
// gives kErro. In 900-10999, the sent 10050 beats 999 as an integer, giving 10051. A free
// mudarfaixa "5000" is used as it is; once 5000 is taken, the result is 5001. In the "ultimafaixa
// ausente e gravada" case, ultimopedido 1200 with no stored range yields 1001, not 1201, and the
// range key is then written.
const Caso kCasos[] = {
    {"contador do back office adiante", k1000, "1500", {}, "", 0, {}, "1501", {}},
    {"ultimo pedido na faixa ja vista, proxped 0",
     k1000,
     "0",
     {},
     "",
     "1200",
     "1000-1999",
     "1201",
     "1000-1999"},
    {"ultimo pedido na faixa ja vista, proxped vazio",
     k1000,
     "",
     {},
     "",
     "1200",
     "1000-1999",
     "1201",
     "1000-1999"},
    {"faixa nova com pedido enviado",
     k2000,
     "2000",
     {{"2050", "E"}},
     "",
     0,
     "1000-1999",
     "2051",
     "2000-2999"},
    {"faixa nova sem proxped parte do inicio",
     k2000,
     "",
     {{"2050", "E"}},
     "",
     0,
     "1000-1999",
     "2001",
     "2000-2999"},
    {"ultimo pedido fora da faixa, maior enviado",
     k1000,
     "1600",
     {{"1700", "E"}, {"1800", "A"}},
     "",
     "5000",
     "1000-1999",
     "1701",
     "1000-1999"},
    {"proxped igual ao fim", k1000, "1999", {}, "", 0, {}, kErro, {}},
    {"contador passa o ultimo pedido",
     k1000,
     "1500",
     {},
     "",
     "1200",
     "1000-1999",
     "1501",
     "1000-1999"},
    {"pedidos nao enviados nao contam como ultimo",
     k1000,
     "1500",
     {{"1600", "A"}},
     "",
     0,
     {},
     "1501",
     {}},
    {"faixa esgotada", k1000, "0", {}, "", "1999", "1000-1999", kErro, "1000-1999"},
    {"ultimafaixa ausente e gravada", k1000, "0", {}, "", "1200", {}, "1001", "1000-1999"},
    {"numeros comparados como inteiros",
     {{"900", "10999"}},
     "950",
     {{"999", "E"}, {"10050", "E"}},
     "",
     0,
     "900-10999",
     "10051",
     "900-10999"},
    {"caso aberto: sem nada parte do inicio", k1000, "", {}, "", 0, {}, "1001", {}},
    {"sem linha em FAIXAS", std::nullopt, std::nullopt, {}, "", 0, {}, {}, {}},
    {"caso aberto: maior da faixa mesmo nao enviado",
     k1000,
     std::nullopt,
     {{"1300", "A"}, {"20240131235959123", "A"}},
     "",
     0,
     {},
     "1301",
     {}},
    {"caso aberto: maior da faixa no fim", k1000, "", {{"1999", "A"}}, "", 0, {}, kErro, {}},
    {"faixa manual livre", k1000, "1500", {}, "5000", 0, {}, "5000", {}},
    {"faixa manual ocupada, ultimo pedido 0",
     k1000,
     "1500",
     {{"5000", "A"}},
     "5000",
     0,
     {},
     "5001",
     {}},
    {"faixa manual ocupada segue o ultimo pedido",
     k1000,
     "1500",
     {{"5000", "E"}},
     "5000",
     "5003",
     {},
     "5004",
     {}},
    {"faixa manual compara como inteiro",
     k1000,
     "1500",
     {{"5000", "A"}},
     "05000",
     0,
     {},
     "5001",
     {}},
    {"faixa manual nao numerica", k1000, "1500", {}, "abc", 0, {}, {}, {}},
    {"sem chave mudarfaixa", k1000, "1500", {}, {}, 0, {}, {}, {}},
    {"fim da faixa nao numerico", {{"1000", "x"}}, "1500", {}, "", 0, {}, {}, {}},
};

class NumeracaoPedidoTest : public DatabaseFixture {
 protected:
  // The three store keys are written on every case, and an invalid QVariant stands for an absent
  // key. This way no value is carried over from the case before.
  void preparar(const Caso& c) {
    for (const char* t : {"FAIXAS", "PARAMETR", "pedidos"}) await(db().deleteAll(t));
    if (c.faixa) await(db().insertTable("FAIXAS", {{c.faixa->first, c.faixa->second}}));
    if (c.proxped) {
      // The PARAMETR row is inserted by position, with the columns named in the same order;
      // proxped is the tenth and last.
      await(db().insertTable("PARAMETR", {{"1", "", "", "", "", "", "", "", "", *c.proxped}},
                             {"codigo", "nome", "desc", "desc1", "email", "valor", "desc2", "desc3",
                              "valor1", "proxped"}));
    }
    for (const Pedido& p : c.pedidos) {
      await(db().insert("pedidos", {{"id", p.id}, {"envio", p.envio}, {"situacao", "V"}}));
    }
    BOX.write("mudarfaixa", c.mudarfaixa);
    BOX.write("ultimopedido", c.ultimopedido);
    BOX.write("ultimafaixa", c.ultimafaixa);
  }

  // Counts the rows of `table` whose `column` equals `id`. The table and column names go into the
  // SQL text as they are, while the id is bound.
  int contar(const QString& table, const QString& column, const QString& id) {
    return await(db().queryFirstSelect(
                     "select count(*) n from " + table + " where " + column + " = ?", {id}))
        .value("n")
        .toInt();
  }

  // One order with two items, one note and one address. This gives pedidos, pedidos_itens,
  // OBSPEDIDO and EPPPEDIDO the counts {1, 2, 1, 1} that linhas checks.
  void criarPedidoCompleto(const QString& id) {
    await(db().insert("pedidos", {{"id", id}, {"envio", "A"}, {"situacao", "V"}}));
    await(db().insertTable("pedidos_itens", {{id, "", "P1", "1", "2", "", "", "N"},
                                             {id, "", "P2", "1", "2", "", "", "N"}}));
    await(db().insertTable("OBSPEDIDO", {{id, "ALI", "Alimentos", "entregar cedo"}}));
    await(db().insertTable("EPPPEDIDO",
                           {{id, "77", "50000000", "Rua A", "1", "", "Centro", "Recife", "PE"}}));
  }

  // The order moved to `novo` in its four tables, on the database thread.
  int renumerar(const QString& antigo, const QString& novo) {
    // renumerar needs the SqliteConnection itself, so the call runs through db().run. Its return
    // value, 1 or 0, is passed back through await.
    auto t = [antigo, novo](SqliteConnection& c) { return NumeracaoPedido::renumerar(c, antigo, novo); };
    return await(db().run(t));
  }

  // How many rows each of the four tables holds for `id`.
  QList<int> linhas(const QString& id) {
    return {contar("pedidos", "id", id), contar("pedidos_itens", "id_pedido", id),
            contar("OBSPEDIDO", "id_pedido", id), contar("EPPPEDIDO", "id_pedido", id)};
  }
};

TEST_F(NumeracaoPedidoTest, BuscarFaixaCases) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    preparar(c);
    if (c.esperado) {
      EXPECT_EQ(await(db().buscarFaixa()), *c.esperado);
    } else {
      // A throwing case has no stored range to check, so the loop moves on.
      EXPECT_ANY_THROW(await(db().buscarFaixa()));
      continue;
    }
    // A case that produces a number also fixes the range key: it must be written, left as it was,
    // or still absent.
    EXPECT_EQ(BOX.read("ultimafaixa"), c.ultimafaixaDepois);
  }
}

TEST_F(NumeracaoPedidoTest, FindNextAvailableIdSkipsNumbersInUse) {
  // "01003" is stored with a leading zero. The results below show that ids are compared as
  // numbers.
  for (const char* id : {"1001", "1002", "01003", "1005"}) {
    await(db().insert("pedidos", {{"id", id}}));
  }
  // From 1001, the numbers 1001, 1002 and 1003 are taken, so the first free one is 1004. A start
  // that is already free, such as 1004, is returned as it is.
  EXPECT_EQ(await(db().findNextAvailableId(1001)), "1004");  // 01003 is 1003
  EXPECT_EQ(await(db().findNextAvailableId(1004)), "1004");
  EXPECT_EQ(await(db().findNextAvailableId(1005)), "1006");
}

TEST_F(NumeracaoPedidoTest, RenumberingMovesTheOrderInItsFourTables) {
  criarPedidoCompleto("20240131235959123");
  // This second order must be left alone; only the rows under the old id may move.
  criarPedidoCompleto("20240131235959999");  // another order stays where it is

  EXPECT_EQ(renumerar("20240131235959123", "1501"), 1);
  EXPECT_EQ(linhas("1501"), (QList<int>{1, 2, 1, 1}));
  EXPECT_EQ(linhas("20240131235959123"), (QList<int>{0, 0, 0, 0}));
  EXPECT_EQ(linhas("20240131235959999"), (QList<int>{1, 2, 1, 1}));

  // No such order: nothing else is touched, even rows left under that id.
  await(db().insertTable("OBSPEDIDO", {{"777", "ALI", "Alimentos", "orfa"}}));
  EXPECT_EQ(renumerar("777", "1502"), 0);
  EXPECT_EQ(contar("OBSPEDIDO", "id_pedido", "777"), 1);
}

TEST_F(NumeracaoPedidoTest, RenumberingIsAllOrNothing) {
  criarPedidoCompleto("20240131235959123");
  // The last of the four updates fails after the first three went through.
  await(
      db().updateQuery("CREATE TRIGGER falha BEFORE UPDATE ON EPPPEDIDO "
                       "BEGIN SELECT RAISE(ABORT, 'disco cheio simulado'); END"));

  EXPECT_THROW(renumerar("20240131235959123", "1501"), DatabaseException);
  EXPECT_EQ(linhas("20240131235959123"), (QList<int>{1, 2, 1, 1}));
  EXPECT_EQ(linhas("1501"), (QList<int>{0, 0, 0, 0}));

  // Also inside a transaction of other work, which stays usable.
  auto emTransacao = [](SqliteConnection& c) {
    c.exec("BEGIN");
    EXPECT_THROW(NumeracaoPedido::renumerar(c, "20240131235959123", "1501"), DatabaseException);
    c.exec("COMMIT");
  };
  await(db().run(emTransacao));
  // After the outer COMMIT, every row is still under the old id.
  EXPECT_EQ(linhas("20240131235959123"), (QList<int>{1, 2, 1, 1}));
}

}  // namespace
