#include <qcoro/qcorotimer.h>
#include <sqlite3.h>

#include <QSignalSpy>
#include <chrono>

#include "features/titulo/titulo_controller.h"
#include "features/titulo/titulos_repository_impl.h"
#include "features/venda/venda_controller.h"
#include "features/venda/vendas_repository_impl.h"
#include "local/lista_titulos.h"
#include "support/database_fixture.h"

namespace {

// Customers and receivables as the import leaves them; the customer of the last receivable is
// unknown, so it is never listed.
class TituloControllerTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    const QList<std::pair<QString, QString>> clientes = {
        {"11111111000111", "ACME LTDA"},     {"22222222000122", "D'AVILA & FILHOS"},
        {"33333333000133", "josé da silva"},  // accented letters stored in lower case
        {"44444444000144", "JOSÉ PEREIRA"},  {"55555555000155", "CEM_POR_CENTO 100%"},
    };
    QList<QVariantList> linhas;
    for (const auto& [cnpj, nome] : clientes) {
      QVariantList l(17);
      l[0] = cnpj;
      l[1] = nome;
      l[16] = cnpj.left(3);
      linhas.append(l);
    }
    await(db().insertTable("CLIENTES", linhas));
    await(db().insertTable("TITULOS", {
                                          titulo("11111111000111", "90001", "1234,5"),
                                          titulo("11111111000111", "90002", "99.9"),
                                          titulo("22222222000122", "90003", "10"),
                                          titulo("33333333000133", "90004", "20"),
                                          titulo("44444444000144", "90005", "30"),
                                          titulo("55555555000155", "90006", "40"),
                                          titulo("99999999000199", "90007", "50"),
                                      }));
    QObject::connect(&controller, &ControllerBase::stateChanged,
                     [this] { estados << toString(controller.state().status); });
  }

  static QVariantList titulo(const QString& cnpj, const QString& pedido, const QString& total) {
    return {cnpj, pedido, "BOLETO", "1/1", "31012027", "05102026", total, "7", ""};
  }

  // CLIENTES rows holding only a tax number and a name (either may be NULL).
  static QList<QVariantList> clientesDe(const QList<std::pair<QVariant, QVariant>>& nomes) {
    QList<QVariantList> linhas;
    for (const auto& [cnpj, nome] : nomes) {
      QVariantList l(17);
      l[0] = cnpj;
      l[1] = nome;
      linhas.append(l);
    }
    return linhas;
  }

  QStringList pedidos() const {
    QStringList p;
    const RowTable& t = controller.state().titulos;
    for (qsizetype i = 0; i < t.size(); ++i) p << t.text(i, "PEDIDO");
    p.sort();
    return p;
  }

  // The list as the import keeps it in the file, written from the tables as they are now.
  static void guardarLista() {
    auto gravar = [](SqliteConnection& c) { ListaTitulos::gravar(c); };
    await(db().run(std::move(gravar)));
  }
  // The kept list, when it is current.
  static std::optional<RowTable> listaGuardada() {
    auto ler = [](SqliteConnection& c) { return ListaTitulos::guardada(c); };
    return await(db().run(std::move(ler)));
  }
  static RowTable resultadoDaConsulta() {
    return await(db().queryTable(
        "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
        "t.TOTAL, t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on c.cpf_cnpj "
        "= t.cnpj"));
  }
  static void mesmasLinhas(const RowTable& lista, const RowTable& esperado) {
    EXPECT_EQ(lista.columns(), esperado.columns());
    ASSERT_EQ(lista.size(), esperado.size());
    for (qsizetype i = 0; i < lista.size(); ++i)
      EXPECT_EQ(lista.row(i), esperado.row(i)) << "linha " << i;
    EXPECT_TRUE(lista == esperado);
  }

  TituloController controller{std::make_shared<TitulosRepositoryImpl>()};
  QStringList estados;
};

TEST_F(TituloControllerTest, ListsTheReceivablesOfKnownCustomersWithTheirNames) {
  await(controller.findTitulosByCNPJ());
  EXPECT_EQ(estados, QStringList({"TituloStatus.loading", "TituloStatus.loaded"}));
  EXPECT_EQ(pedidos(),
            QStringList({"90001", "90002", "90003", "90004", "90005", "90006"}));  // not 90007
  const RowTable& t = controller.state().titulos;
  EXPECT_EQ(t.columns(), QStringList({"CNPJ", "PEDIDO", "MODVENDA", "PARCELA", "VENCIMENTO",
                                      "EMISSAO", "TOTAL", "VENDEDOR", "DESC", "nome"}));
  EXPECT_EQ(t.text(0, "nome"), "ACME LTDA");
}

TEST_F(TituloControllerTest, SearchIsUpperCasedAndMatchesNameTaxNumberOrAmountAsTyped) {
  const struct {
    const char* busca;
    QStringList esperados;
  } casos[] = {
      {"acme", {"90001", "90002"}},
      {"22222222", {"90003"}},
      {"1234", {"90001"}},
      {"99.9", {"90002"}},
      {"d'avila", {"90003"}},  // the apostrophe is a plain character
      // Upper case "JOSÉ" matches the name stored in upper case only: "like" ignores case for
      // unaccented letters alone.
      {"josé", {"90005"}},
      {"100%", {"90006"}},  // % and _ are characters, not wildcards
      {"_POR_", {"90006"}},
      {"%", {"90006"}},
      {"nada disso", {}},
      {"", {"90001", "90002", "90003", "90004", "90005", "90006"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.busca);
    await(controller.findTitulosByCNPJ(QString::fromUtf8(c.busca)));
    EXPECT_EQ(controller.state().status, TituloStatus::loaded);
    EXPECT_EQ(pedidos(), c.esperados);
  }
}

// The real repository, with the answer to one search held back.
class RepositorioLento : public TitulosRepository {
 public:
  QCoro::Task<RowTable> findTitulosByCNPJ(QString search) override {
    pedidas << search;
    const RowTable rows = co_await real.findTitulosByCNPJ(search);
    if (search == lenta) co_await QCoro::sleepFor(std::chrono::milliseconds(700));
    co_return rows;
  }
  TitulosRepositoryImpl real;
  QString lenta;
  QStringList pedidas;
};

TEST_F(TituloControllerTest, OnlyTheNewestSearchIsShown) {
  auto repo = std::make_shared<RepositorioLento>();
  repo->lenta = "ACME";
  TituloController c(repo);

  // Searches typed within the pause: only the last one asks the database.
  c.pesquisar("a");
  c.pesquisar("ac");
  await(c.findTitulosByCNPJ("22222222"));
  EXPECT_EQ(repo->pedidas, QStringList{"22222222"});

  // An older answer that arrives after a newer one is dropped.
  QCoro::Task<void> lenta = c.findTitulosByCNPJ("acme");
  QTRY_VERIFY(repo->pedidas.contains("ACME"));
  c.pesquisar("josé");
  QTRY_VERIFY(c.state().status == TituloStatus::loaded);
  await(std::move(lenta));
  EXPECT_EQ(c.state().status, TituloStatus::loaded);
  ASSERT_EQ(c.state().titulos.size(), 1);
  EXPECT_EQ(c.state().titulos.text(0, "PEDIDO"), "90005");
}

TEST_F(TituloControllerTest, ADatabaseThatCannotBeReadSaysSo) {
  await(controller.findTitulosByCNPJ());
  login("../fora");  // a session whose database cannot be opened
  estados.clear();
  await(controller.findTitulosByCNPJ("acme"));
  EXPECT_EQ(estados, QStringList({"TituloStatus.loading", "TituloStatus.error"}));
  EXPECT_EQ(controller.state().errorMessage, "Erro ao buscar os Titulos");
  EXPECT_EQ(pedidos().size(), 6);  // the rows shown before stay
}

// The list is the query's "select distinct ... inner join", row for row and in its order: a
// receivable sent twice is listed once, and one whose tax number two customer rows share is
// listed once per name, ordered by name (no name first) as SQLite's own join orders them.
TEST_F(TituloControllerTest, RepeatsAreListedOnceInTheQuerysOwnOrder) {
  await(db().deleteAll("CLIENTES"));
  await(db().deleteAll("TITULOS"));
  const QList<std::pair<QVariant, QVariant>> nomes = {
      {"2", "ZETA"}, {"1", "BETA"}, {"2", "ALFA"},           {"2", QVariant()},
      {"2", "ALFA"}, {"3", "X"},    {QVariant(), "SEM CNPJ"}};
  await(db().insertTable("CLIENTES", clientesDe(nomes)));
  await(db().insertTable("TITULOS", {titulo("2", "p1", "10"),
                                     titulo("1", "p2", "10"),
                                     titulo("2", "p1", "10"),
                                     titulo("9", "p3", "1"),
                                     {QVariant(), "p4", "", "", "", "", "1", "", ""},
                                     titulo("3", "p5", "1"),
                                     titulo("2", "p0", "10")}));
  auto lista = [this] {
    QStringList out;
    const RowTable& t = controller.state().titulos;
    for (qsizetype i = 0; i < t.size(); ++i) {
      const QVariant nome = t.value(i, t.columnIndex("nome"));
      out << t.text(i, "PEDIDO") + '|' + (nome.isNull() ? QStringLiteral("NULL") : nome.toString());
    }
    return out;
  };
  await(controller.findTitulosByCNPJ());
  EXPECT_EQ(lista(), QStringList({"p1|NULL", "p1|ALFA", "p1|ZETA", "p2|BETA", "p5|X", "p0|NULL",
                                  "p0|ALFA", "p0|ZETA"}));
  await(controller.findTitulosByCNPJ("10"));
  EXPECT_EQ(lista(), QStringList({"p1|NULL", "p1|ALFA", "p1|ZETA", "p2|BETA", "p0|NULL", "p0|ALFA",
                                  "p0|ZETA"}));
}

// The list read without SQLite's de-duplication is the query's own result, value for value and
// in the same order, where SQLite's ordering and equality are easy to get wrong: NULL and the
// empty text, upper and lower case and accented names (bytes compared), an empty tax number,
// texts that differ in their last byte, repeats far apart.
TEST_F(TituloControllerTest, TheWholeListIsTheQuerysResultRowForRow) {
  await(db().deleteAll("CLIENTES"));
  await(db().deleteAll("TITULOS"));
  const QList<std::pair<QVariant, QVariant>> nomes = {
      {"7", "zeta"},     {"7", "Zeta"},     {"7", "ÁGUA"},  {"7", ""},
      {"7", QVariant()}, {"7", "Zeta"},     {"7", ""},      {"8", "MERCADO"},
      {"", "VAZIO"},     {"8", "MERCADOS"}, {"9", "ÚNICO"}, {QVariant(), "NADA"},
      {"78", "OUTRO"},
  };
  await(db().insertTable("CLIENTES", clientesDe(nomes)));
  QVariantList semDesc = titulo("8", "p3", "5");
  semDesc[8] = QVariant();  // NULL where its twin holds the empty text: not a repeat
  await(db().insertTable(
      "TITULOS", {titulo("7", "p1", "10"), titulo("8", "p2", "1"), titulo("8", "p3", "5"), semDesc,
                  titulo("", "p4", "2"), titulo("7", "p1", "10,"), titulo("9", "p5", "3"),
                  titulo("7", "p1", "10"), titulo("x", "p6", "4"), titulo("8", "p3", "5"),
                  titulo("78", "p7", "6"), titulo("7", "p1", "1")}));
  const RowTable esperado = resultadoDaConsulta();
  ASSERT_EQ(esperado.size(), 24);
  TitulosRepositoryImpl repositorio;
  // Worked out from the tables (no list kept in the file)...
  ASSERT_FALSE(listaGuardada());
  {
    SCOPED_TRACE("calculada");
    mesmasLinhas(await(repositorio.findTitulosByCNPJ(QString())), esperado);
  }
  // ...and read back from the list the import keeps.
  guardarLista();
  const std::optional<RowTable> guardada = listaGuardada();
  ASSERT_TRUE(guardada);
  {
    SCOPED_TRACE("guardada");
    mesmasLinhas(*guardada, esperado);
    mesmasLinhas(await(repositorio.findTitulosByCNPJ(QString())), esperado);
  }
}

// A kept list is used only while nothing wrote its tables since it was written; otherwise the
// list is worked out from the tables: a file without the kept list (new, restored from an older
// copy), or tables changed by anything but the import, this program or another one with the same
// number of rows, in place, in the middle, or with the triggers that watch them gone.
TEST_F(TituloControllerTest, AListKeptForOtherTablesIsNeverShown) {
  // Another program on the same file, with SQLite's defaults.
  const QString arquivo = docs("rep@vendrix.test.db");
  const auto outroPrograma = [arquivo](const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(arquivo.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* erro = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &erro);
    EXPECT_EQ(rc, SQLITE_OK) << (erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close_v2(h);
  };
  const struct {
    const char* caso;
    std::function<void()> mudar;
  } casos[] = {
      {"mesmo número de títulos, gravados por outro programa",
       [&] {
         outroPrograma(
             "CREATE TEMP TABLE t AS SELECT * FROM TITULOS WHERE PEDIDO <> '90003';"
             "UPDATE t SET TOTAL = '999' WHERE PEDIDO = '90005';"
             "INSERT INTO t (CNPJ, PEDIDO, TOTAL) VALUES ('22222222000122', '90100', '1');"
             "DELETE FROM TITULOS; INSERT INTO TITULOS SELECT * FROM t;");
       }},
      {"valor alterado no lugar",
       [&] { outroPrograma("UPDATE TITULOS SET TOTAL = '1,00' WHERE PEDIDO = '90002'"); }},
      {"título do meio apagado",
       [&] { outroPrograma("DELETE FROM TITULOS WHERE PEDIDO = '90004'"); }},
      {"nome de cliente alterado",
       [&] { outroPrograma("UPDATE CLIENTES SET nome = 'OUTRO NOME' WHERE nome = 'ACME LTDA'"); }},
      {"gatilhos apagados antes da mudança",
       [&] {
         outroPrograma(
             "DROP TRIGGER app_lista_titulos_titulos_upd;"
             "UPDATE TITULOS SET TOTAL = '2,00' WHERE PEDIDO = '90006'");
       }},
      {"sem lista guardada",
       [] {
         auto descartar = [](SqliteConnection& c) { ListaTitulos::descartar(c); };
         await(db().run(std::move(descartar)));
       }},
      {"título acrescentado",
       [] { await(db().insertTable("TITULOS", {titulo("22222222000122", "90008", "7")})); }},
      {"cliente removido",
       [] { await(db().deleteCustom("CLIENTES", "cpf_cnpj = ?", {"11111111000111"})); }},
      {"tabelas trocadas por outra versão",
       [] {
         await(db().deleteAll("TITULOS"));
         await(db().insertTable("TITULOS", {titulo("44444444000144", "91000", "1"),
                                            titulo("55555555000155", "91001", "2")}));
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    guardarLista();
    ASSERT_TRUE(listaGuardada());
    c.mudar();
    EXPECT_FALSE(listaGuardada());
    await(controller.findTitulosByCNPJ());
    mesmasLinhas(controller.state().titulos, resultadoDaConsulta());
  }
}

class VendaControllerTest : public DatabaseFixture {};

TEST_F(VendaControllerTest, SummaryLinesInTheStoredOrderOrAnEmptyListOrTheError) {
  VendaController c(std::make_shared<VendasRepositoryImpl>());
  QStringList estados;
  QObject::connect(&c, &ControllerBase::stateChanged,
                   [&] { estados << toString(c.state().status); });

  await(c.findResumosVenda());  // nothing imported yet
  EXPECT_EQ(estados, QStringList({"VendaStatus.loading", "VendaStatus.loaded"}));
  EXPECT_TRUE(c.state().resumo.isEmpty());

  await(db().insertTable(
      "RESUMO",
      {{"Vendas do mês: R$ 152.340,00"}, {"Meta do mês: R$ 200.000,00"}, {"Atingido: 76,2%"}}));
  await(c.findResumosVenda("ignorado"));
  const RowTable& r = c.state().resumo;
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r.text(0, "mensagem"), "Vendas do mês: R$ 152.340,00");
  EXPECT_EQ(r.text(2, "mensagem"), "Atingido: 76,2%");

  login("../fora");
  estados.clear();
  await(c.findResumosVenda());
  EXPECT_EQ(estados, QStringList({"VendaStatus.loading", "VendaStatus.error"}));
  EXPECT_EQ(c.state().errorMessage, "Erro ao buscar os resumos");
}

}  // namespace
