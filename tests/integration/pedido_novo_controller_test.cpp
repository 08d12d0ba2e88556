// The order editor's operations on a real database file, with the stand-in server for the
// postal-code service and the upload.
#include "features/pedido_novo/pedido_novo_controller.h"

#include <QDir>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "features/pedido/pedido_repository_impl.h"
#include "pedido/pedido_outbox.h"
#include "support/pedido_fixture.h"
#include "util/clock.h"
#include "util/decimal_reader.h"

namespace {

// The order's temporary identifier, 17 characters long; the transmission tests below expect it
// renumbered from the range to 1234 when sent, and the address rules make an id of this length
// editable.
const QString kId = QStringLiteral("20240131235959123");

// Every test starts with customer 77 and four products in the database and a controller whose
// state changes are recorded. Tests then check both the controller's state and the rows the
// database holds.
class PedidoNovoControllerTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    // Customer 77 with document 12345678901 and the value 100000 in the credit argument, so credit
    // does not stop a send unless a test changes it. The name is what re-read orders must carry.
    cliente("77", "12345678901", "100000", "Padaria São João");
    // The third argument is stored as the product's desc2. buscarProdutoPedido returns it as
    // multi, so product 10 has the multiple 12.
    produto("10", "ARROZ", "12");
    produto("2", "FEIJÃO PRETO", "6");
    produto("300", "ÓLEO DE SOJA", "20");
    // The accented names (FEIJÃO, ÓLEO, AÇÚCAR) are what the sort and search tests depend on.
    produto("45", "AÇÚCAR", "1");
    novoController();
  }

  // Replacing the controller drops everything it had loaded. Tests call this to start from an
  // empty state over the same database.
  void novoController() {
    ctrl_ = std::make_unique<PedidoNovoController>(
        std::make_shared<PedidoRepositoryImpl>(api_, server_->cepUrl(), 600));
    // Each state change appends the status text and keeps a copy of the state. Tests can then
    // assert the whole sequence of statuses, and what the last emission held.
    QObject::connect(ctrl_.get(), &ControllerBase::stateChanged, [this] {
      estados_.append(toString(ctrl_->state().status));
      ultimo_ = ctrl_->state();
    });
  }

  void produto(const QString& codigo, const QString& nome, const QString& desc2) {
    await(db().insert("PRODUTOS", {{"codigo", codigo}, {"nome", nome}, {"desc2", desc2}}));
  }
  void prazo(const QString& nome, const QString& desc, const QString& minimo) {
    await(db().insert("PRAZOS", {{"nome", nome}, {"desc", desc}, {"vlrmin", minimo}}));
  }
  // st is written to the table's desc2 column and custo to custo; custo stays empty when not
  // given.
  void preco(const QString& produto, const QString& tabela, const QString& valor, const QString& st,
             const QString& custo = {}) {
    await(db().insert("TABPRECO", {{"idprod", produto},
                                   {"tbpreco", tabela},
                                   {"valor", valor},
                                   {"desc2", st},
                                   {"custo", custo}}));
  }

  // A proposal of customer 77 with its items (entered in list order).
  void proposta(const QString& id, const QList<Item>& itens, const QString& prazo = "") {
    // Proposals are created unsent ('A') with situation 'P', and with the term stored on the order
    // row (none by default).
    pedido(id, "77", itens, "2024-01-31 23:59:59.123456", "A", "P", prazo);
  }

  // pgto is re-applied as the selected term. An empty pgto keeps whatever term was selected
  // before, as the terms test relies on.
  void carregar(const QString& id = kId, const QString& ordem = "Original",
                const QString& pgto = {}) {
    await(ctrl_->buscarItemsPedido(id, ordem, pgto));
  }

  // Values are read as text, in row order, so assertions compare both content and order.
  QStringList campo(const QList<QVariantMap>& rows, const QString& coluna) const {
    QStringList out;
    for (const QVariantMap& r : rows) out.append(r.value(coluna).toString());
    return out;
  }
  QStringList codigos() const {
    // An absent item list reads as empty, so assertions never dereference a missing list.
    return campo(ctrl_->state().items.value_or(QList<QVariantMap>()), "cod_produto");
  }
  QStringList prazos() const {
    return campo(ctrl_->state().prazos.value_or(QList<QVariantMap>()), "nome");
  }
  QString selecionado() const {
    // Gives an empty name when no term is selected.
    return ctrl_->state().prazoSelecionado.value_or(QVariantMap()).value("nome").toString();
  }
  Row linhaPedido(const QString& id) {
    return await(db().queryFirstSelect("select * from pedidos where id = ?", {id}));
  }
  // cod_produto -> "nome_negoc valor custo"
  QMap<QString, QString> precos(const QString& id = kId) {
    QMap<QString, QString> out;
    for (const Row& r : await(db().queryRows(
             "select cod_produto, nome_negoc, valor, custo from pedidos_itens where id_pedido = ?",
             {id})))
      out.insert(r.value("cod_produto").toString(), r.value("nome_negoc").toString() + ' ' +
                                                        r.value("valor").toString() + ' ' +
                                                        r.value("custo").toString());
    return out;
  }

  // The order row the editor is opened with (as the customer detail hands it over).
  QVariantMap aberto(const QString& id) {
    return await(db().queryFirstSelect(
        "select p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p inner join clientes c on "
        "c.codcli = p.cliente where p.id= ?",
        {id}));
  }

  std::unique_ptr<PedidoNovoController> ctrl_;
  QStringList estados_;
  // The state as of the last stateChanged emission, compared where the current state alone would
  // not show which emission came last.
  PedidoNovoState ultimo_;
};

TEST_F(PedidoNovoControllerTest, EligibleTermsFollowTheTotalAndTheNegotiationsOfTheItems) {
  prazo("A VISTA", "À vista", "0");
  prazo("28 DIAS", "28 dias", "100");
  // A minimum written with a decimal comma, read as 500.
  prazo("30/60", "30/60 dias", "500,00");
  prazo("BOLETO", "Boleto bancário", "0");
  // Links negotiation PROMO with term BOLETO. Once a PROMO item is present, BOLETO leaves the
  // list.
  await(db().insert("NEGPRAZO", {{"neg", "PROMO"}, {"pag", "BOLETO"}}));
  // Item fields are code, quantity, price and cost: 2 x 30 + 1 x 40,0 makes 100, with the comma
  // price read as 40.
  proposta(kId, {{"10", "2", "30", "30"}, {"2", "1", "40,0", "40"}});  // total 100

  carregar(kId, "Original", "28 DIAS");
  EXPECT_EQ(prazos(), QStringList({"A VISTA", "28 DIAS", "BOLETO"}));  // 100 reaches 100, not 500
  EXPECT_EQ(selecionado(), "28 DIAS");
  EXPECT_EQ(linhaPedido(kId).value("forma_pagamento").toString(), "28 DIAS");
  EXPECT_EQ(ultimo_.status, PedidoNovoStatus::loaded);  // the re-applied term is the last record
  // calcularSoma works on the loaded rows alone: 2 x 30 + 1 x 40 = 100.
  EXPECT_EQ(PedidoNovoController::calcularSoma(*ctrl_->state().items), 100.0);

  // A negotiation that rules a term out hides it whatever the total.
  await(db().insert("pedidos_itens", {{"id_pedido", kId},
                                      {"dt_lan", "9"},
                                      {"cod_produto", "300"},
                                      {"qtde", "1"},
                                      {"valor", "1000"},
                                      {"custo", "1"},
                                      {"nome_negoc", "PROMO"}}));
  carregar();  // no pgto: the term selected before is selected again
  EXPECT_EQ(prazos(), QStringList({"A VISTA", "28 DIAS", "30/60"}));
  EXPECT_EQ(selecionado(), "28 DIAS");

  // Below the selected term's minimum: it drops out of the selection, the stored name stays.
  ASSERT_EQ(await(ctrl_->deletarProdutoPedido(kId, "300", "Original")), 1);
  ASSERT_EQ(await(ctrl_->deletarProdutoPedido(kId, "10", "Original")), 1);
  EXPECT_EQ(prazos(), QStringList({"A VISTA", "BOLETO"}));
  EXPECT_EQ(selecionado(), "");
  EXPECT_EQ(linhaPedido(kId).value("forma_pagamento").toString(), "28 DIAS");
  // The same code deleted again finds no row and returns 0.
  EXPECT_EQ(await(ctrl_->deletarProdutoPedido(kId, "10", "Original")), 0);

  // Below every minimum: nothing to offer.
  await(db().updateQuery("update prazos set vlrmin = '50'", {}));
  // With every minimum at 50, a total of 40 qualifies for no term.
  carregar();
  EXPECT_EQ(prazos(), QStringList());
  EXPECT_EQ(selecionado(), "");

  // An empty term selects nothing; a term of an order that does not exist is not selected.
  await(ctrl_->selecionarForma({}, kId));
  EXPECT_EQ(selecionado(), "");
  // Order 999 has no row, so the write fails. The error message is set and the selection stays
  // empty.
  await(ctrl_->selecionarForma({{"nome", "A VISTA"}}, "999"));
  EXPECT_EQ(selecionado(), "");
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""), "Falha ao gravar Forma de Pagamento");
}

TEST_F(PedidoNovoControllerTest, EachSortOptionOrdersTheItems) {
  proposta(
      kId,
      {{"300", "1", "1", "1"}, {"10", "1", "1", "1"}, {"2", "1", "1", "1"}, {"45", "1", "1", "1"}});
  // Besides list order, the expected orders compare names by character code, which puts AÇÚCAR
  // after ARROZ and ÓLEO last. Codes compare as numbers. An unknown option keeps list order, but
  // is still recorded as orderSelecionado.
  const struct {
    QString opcao;
    QStringList esperado;
  } casos[] = {
      {"Original", {"300", "10", "2", "45"}},
      {"Descrição ASC", {"10", "45", "2", "300"}},  // ARROZ, AÇÚCAR, FEIJÃO, ÓLEO
      {"Descrição DESC", {"300", "2", "45", "10"}},
      {"Código ASC", {"2", "10", "45", "300"}},  // by the code's number, not its text
      {"Código DESC", {"300", "45", "10", "2"}},
      {"qualquer outra", {"300", "10", "2", "45"}},
  };
  for (const auto& c : casos) {
    carregar(kId, c.opcao);
    EXPECT_EQ(codigos(), c.esperado) << c.opcao.toStdString();
    EXPECT_EQ(ctrl_->state().orderSelecionado, c.opcao);
  }
  // Five named options, so 'qualquer outra' is not one of them.
  EXPECT_EQ(PedidoNovoController::opcoesOrdenacao().size(), 5);
}

TEST_F(PedidoNovoControllerTest, OverlappingLoadsShowOnlyTheNewest) {
  proposta(kId, {{"300", "1", "1", "1"}, {"10", "1", "1", "1"}});
  // The first load is started but not awaited, so the second runs while it is pending. Awaiting
  // the older one afterwards must not overwrite the newer result.
  auto primeira = ctrl_->buscarItemsPedido(kId, "Código DESC");
  await(ctrl_->buscarItemsPedido(kId, "Código ASC"));
  await(std::move(primeira));
  EXPECT_EQ(codigos(), QStringList({"10", "300"}));
  EXPECT_EQ(ctrl_->state().orderSelecionado, "Código ASC");
}

TEST_F(PedidoNovoControllerTest, ItemSearchRunsOverTheLoadedItems) {
  proposta(kId, {{"300", "1", "1", "1"}, {"10", "1", "1", "1"}, {"2", "1", "1", "1"}});
  carregar();
  // The search runs only over rows already loaded and ignores case: 'feij' finds FEIJÃO PRETO. A
  // code containing the text also matches, so '0' gives 300 and 10 in list order.
  await(ctrl_->filtrarListaProdutos("feij"));
  EXPECT_EQ(campo(*ctrl_->state().itemsFilter, "cod_produto"), QStringList({"2"}));
  await(ctrl_->filtrarListaProdutos("ÓLEO"));
  EXPECT_EQ(campo(*ctrl_->state().itemsFilter, "cod_produto"), QStringList({"300"}));
  await(ctrl_->filtrarListaProdutos("0"));  // codes 300 and 10
  EXPECT_EQ(campo(*ctrl_->state().itemsFilter, "cod_produto"), QStringList({"300", "10"}));
  // An empty search clears the filtered list rather than listing every item.
  await(ctrl_->filtrarListaProdutos(""));
  EXPECT_TRUE(ctrl_->state().itemsFilter->isEmpty());
}

TEST_F(PedidoNovoControllerTest, ChangingTheNegotiationMovesAndRepricesTheItems) {
  // Only names in NEGOCIA count as negotiations. The list below comes back in the order inserted
  // here.
  for (const char* n : {"TABELA 1", "TABELA 2", "PROMO"})
    await(db().insert("NEGOCIA", {{"nome", n}}));
  preco("10", "TABELA 1", "30", "0", "21");
  // A decimal comma price and a point cost. '1.5' goes to the ST column, which this customer's
  // flag leaves unused.
  preco("10", "TABELA 2", "25,50", "1.5", "18.25");
  preco("10", "PROMO", "20", "0", "15");
  preco("2", "TABELA 1", "40", "0", "31");
  preco("300", "PROMO", "12", "0", "9");
  preco("300", "SEM NEGOCIACAO", "1", "0", "1");  // a table that is no negotiation is never used
  // Fields are code, quantity, price, cost and negotiation. Item 2's stored 41 differs from its
  // TABELA 1 price of 40, and 45 has no price in any table.
  proposta(kId, {{"10", "1", "30", "30", "TABELA 1"},
                 {"2", "1", "41", "41", "TABELA 1"},
                 {"300", "1", "12", "12", "PROMO"},
                 {"45", "1", "7", "7", "TABELA 1"}});
  carregar();
  const auto negociacoes = await(ctrl_->buscarNegociacao());
  ASSERT_TRUE(negociacoes);
  EXPECT_EQ(campo(*negociacoes, "nome"), QStringList({"TABELA 1", "TABELA 2", "PROMO"}));

  // One negotiation to another: TABELA 2 prices 10; 2 goes back to TABELA 1 at its price there;
  // 45 has no price anywhere and stays exactly as it was; PROMO's item is not touched. The
  // customer's prices carry no ST (its flag is "0") and the cost is the table's.
  auto r = await(ctrl_->alterarNegociacao("TABELA 1", kId, "TABELA 2"));
  EXPECT_EQ(r.movidos, 3);
  EXPECT_EQ(r.semPreco, QStringList({"AÇÚCAR"}));
  QMap<QString, QString> esperado{{"10", "TABELA 2 25.5 18.25"},
                                  {"2", "TABELA 1 40.0 31.0"},
                                  {"300", "PROMO 12 12"},
                                  {"45", "TABELA 1 7 7"}};
  EXPECT_EQ(precos(), esperado);
  // The list on screen was reloaded.
  EXPECT_EQ(campo(*ctrl_->state().items, "nome_negoc"),
            QStringList({"TABELA 2", "TABELA 1", "PROMO", "TABELA 1"}));

  // Every item: those PROMO prices move; the others keep negotiation and price.
  r = await(ctrl_->alterarNegociacao("", kId, "PROMO"));
  EXPECT_EQ(r.movidos, 4);
  EXPECT_EQ(r.semPreco, QStringList({"FEIJÃO PRETO", "AÇÚCAR"}));
  esperado = {{"10", "PROMO 20.0 15.0"},
              {"2", "TABELA 1 40.0 31.0"},
              {"300", "PROMO 12.0 9.0"},
              {"45", "TABELA 1 7 7"}};
  EXPECT_EQ(precos(), esperado);

  // From a negotiation to none: its items come back to it at its price.
  r = await(ctrl_->alterarNegociacao("TABELA 1   ", kId, ""));  // names padded as imported
  EXPECT_EQ(r.semPreco, QStringList({"AÇÚCAR"}));
  EXPECT_EQ(precos(), esperado);

  // A negotiation no item has: nothing moves, nothing is reloaded.
  estados_.clear();
  r = await(ctrl_->alterarNegociacao("TABELA 9", kId, "PROMO"));
  EXPECT_EQ(r.movidos, 0);
  EXPECT_TRUE(estados_.isEmpty());
}

TEST_F(PedidoNovoControllerTest, ProposalSaleSwitchAndRemoval) {
  proposta(kId, {{"10", "2", "30", "30"}});
  const struct {
    QString situacao, isVenda, gravado;
  } casos[] = {{"P", "", "V"}, {"V", "", "P"}, {"V", "V", "V"}, {"X", "", "P"}};
  for (const auto& c : casos) {
    const auto r = await(ctrl_->transformarPedido(kId, c.situacao, c.isVenda));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("situacao").toString(), c.gravado);
    EXPECT_EQ(r->value("nome").toString(), "Padaria São João");  // re-read with its customer
    EXPECT_EQ(ctrl_->state().pedido->value("situacao").toString(), c.gravado);
  }
  estados_.clear();
  // An unknown order gives no result. Statuses go loading, error, loaded, so the message stays
  // readable after the screen returns to loaded.
  EXPECT_FALSE(await(ctrl_->transformarPedido("999", "P")));
  EXPECT_EQ(estados_, QStringList({"PedidoNovoStatus.loading", "PedidoNovoStatus.error",
                                   "PedidoNovoStatus.loaded"}));
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""), "Falha ao Alterar o pedido");

  // Removal only marks the situation X and returns the rows changed. An unknown id changes none
  // and returns 0.
  EXPECT_EQ(await(ctrl_->removerPedido(kId)), 1);
  EXPECT_EQ(linhaPedido(kId).value("situacao").toString(), "X");
  EXPECT_EQ(itensDe(kId), 1);  // the order and its items stay
  EXPECT_EQ(await(ctrl_->removerPedido("999")), 0);
  // A database that refuses the change: absent, said in an error.
  await(
      db().updateQuery("CREATE TRIGGER falha BEFORE UPDATE ON pedidos BEGIN SELECT RAISE(ABORT, "
                       "'disco cheio simulado'); END"));
  EXPECT_EQ(await(ctrl_->removerPedido(kId)), std::nullopt);
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""),
            "Falha ao excluir o pedido, tente novamente.");
}

TEST_F(PedidoNovoControllerTest, NotesAndDeliveryAddressAreReplacedNotDoubled) {
  departamentos({"COMPRAS", "LOGISTICA"});
  proposta(kId, {});
  // An empty note, or no order id, writes nothing and returns 0.
  EXPECT_EQ(await(ctrl_->inserirObs("", kId, "COMPRAS", "COMPRAS")), 0);
  EXPECT_EQ(await(ctrl_->inserirObs("X", std::nullopt, "COMPRAS", "COMPRAS")), 0);
  EXPECT_GT(await(ctrl_->inserirObs("ENTREGAR CEDO", kId, "LOGISTICA", "LOGISTICA")), 0);
  // A second note for the same department replaces the first, leaving one row with the later text.
  EXPECT_GT(await(ctrl_->inserirObs("ENTREGAR A TARDE", kId, "LOGISTICA", "LOGISTICA")), 0);
  // Departments come in the order given to departamentos, each with its note or NULL. For an order
  // with no notes every note is NULL.
  const auto deptos = await(ctrl_->buscarDepto(kId)).value();
  ASSERT_EQ(deptos.size(), 2);
  EXPECT_TRUE(deptos[0].value("obs").isNull());
  EXPECT_EQ(deptos[1].value("obs").toString(), "ENTREGAR A TARDE");
  EXPECT_TRUE(await(ctrl_->buscarDepto("outro")).value()[1].value("obs").isNull());

  const QVariantMap endereco{
      {"cep", "01310100"}, {"endereco", "avenida paulista"}, {"numero", "1000"},
      {"complemento", ""}, {"bairro", "bela vista"},         {"cidade", "sao paulo"},
      {"uf", "sp"}};
  // No address is stored yet, so the lookup gives no result.
  EXPECT_FALSE(await(ctrl_->buscarEPP(kId, "12345678901")));
  ASSERT_TRUE(await(ctrl_->salvarEPP(kId, "12345678901", endereco)));
  QVariantMap outro = endereco;
  outro["numero"] = "2000";
  // A second save for the same order and document replaces the row: the count below stays 1 and
  // numero is the later value.
  ASSERT_TRUE(await(ctrl_->salvarEPP(kId, "12345678901", outro)));
  const auto lido = await(ctrl_->buscarEPP(kId, "12345678901"));
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->value("numero").toString(), "2000");
  EXPECT_EQ(lido->value("id_cliente").toString(), "12345678901");
  EXPECT_EQ(await(db().queryFirstSelect("select count(*) n from EPPPEDIDO", {})).value("n"), "1");
  // The lookup also keys on the customer document, so another document finds nothing.
  EXPECT_FALSE(await(ctrl_->buscarEPP(kId, "98765432000199")));  // another customer's document
}

// The dialog's texts as typed become the address as written: the cep's digits, the other
// fields without what the upload record cannot carry.
TEST_F(PedidoNovoControllerTest, TheAddressAsTypedIsWrittenAsTheRecordCarriesIt) {
  proposta(kId, {});
  const QVariantMap digitado{{"cep", "01310-100"}, {"endereco", "av. são joão, 7"},
                             {"numero", "12-b"},   {"complemento", "apto\n3"},
                             {"bairro", "centro"}, {"cidade", "são paulo"},
                             {"uf", "sp"}};
  // The keys are kept. The cep keeps only its digits; other fields lose accents, punctuation and
  // line breaks, while spaces between words remain ('av. são joão, 7' becomes 'av sao joao 7').
  const QVariantMap endereco = PedidoNovoController::enderecoParaGravar(digitado);
  EXPECT_EQ(endereco.keys(), digitado.keys());
  ASSERT_TRUE(await(ctrl_->salvarEPP(kId, "12345678901", endereco)));
  const auto lido = await(ctrl_->buscarEPP(kId, "12345678901"));
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->value("cep").toString(), "01310100");
  EXPECT_EQ(lido->value("endereco").toString(), "av sao joao 7");
  EXPECT_EQ(lido->value("numero").toString(), "12b");
  EXPECT_EQ(lido->value("complemento").toString(), "apto3");
  EXPECT_EQ(lido->value("cidade").toString(), "sao paulo");
}

// What the editor checks before it calls the controller: the address by the id's length, the
// order's term and items before a send, the note as it is written.
TEST(PedidoNovoRegras, AddressTransmissionAndNoteRules) {
  // Among these ids, 17 or 16 characters allow editing the address. 15 and 12 allow only
  // confirming it; 11 characters and a range number allow neither.
  struct Caso {
    const char* id;
    bool editavel;
    bool confirmavel;
  };
  for (const Caso& c : {Caso{"20240131235959123", true, true}, Caso{"2024013123595912", true, true},
                        Caso{"202401312359591", false, true}, Caso{"202401312359", false, true},
                        Caso{"20240131235", false, false}, Caso{"1501", false, false}}) {
    EXPECT_EQ(PedidoNovoController::enderecoEditavel(c.id), c.editavel) << c.id;
    EXPECT_EQ(PedidoNovoController::enderecoConfirmavel(c.id), c.confirmavel) << c.id;
  }

  // The term is checked before the items. A missing stored term blocks unless the state has a
  // selected term, and a stored term with no loaded items reports the missing products.
  const QVariantMap semPrazo{{"id", "1501"}, {"forma_pagamento", QVariant()}};
  const QVariantMap comPrazo{{"id", "1501"}, {"forma_pagamento", "30DD"}};
  const QList<QVariantMap> itens{{{"cod_produto", "10"}}};
  PedidoNovoState vazio;
  PedidoNovoState comItens = vazio.copyWith({.items = itens});
  PedidoNovoState escolhido = comItens.copyWith({.prazoSelecionado = QVariantMap{{"nome", "28"}}});
  const QString semForma = "Nenhuma Forma de Pagamento selecionada, verifique!";
  const QString semItens = "Nenhum produto na lista, verifique!";
  EXPECT_EQ(PedidoNovoController::impedimentoTransmissao(semPrazo, vazio), semForma);
  EXPECT_EQ(PedidoNovoController::impedimentoTransmissao(semPrazo, comItens), semForma);
  EXPECT_EQ(PedidoNovoController::impedimentoTransmissao(comPrazo, vazio), semItens);
  EXPECT_EQ(PedidoNovoController::impedimentoTransmissao(semPrazo, escolhido), "");
  EXPECT_EQ(PedidoNovoController::impedimentoTransmissao(comPrazo, comItens), "");

  // Only envio 'E' counts as sent; NULL does not.
  EXPECT_TRUE(PedidoNovoController::enviado({{"envio", "E"}}));
  EXPECT_FALSE(PedidoNovoController::enviado({{"envio", QVariant()}}));

  // Line breaks become spaces; commas, semicolons and accents are dropped, and the ends are
  // trimmed. Text made only of separators becomes empty.
  EXPECT_EQ(PedidoNovoController::obsParaGravar("entregar\ncedo, às 8h "), "entregar cedo as 8h");
  EXPECT_EQ(PedidoNovoController::obsParaGravar(" \n;; "), "");
  // A note text of digits gives that text back as the order, and 'novo' gives none.
  EXPECT_EQ(PedidoNovoController::pedidoDaObs("0120051"), std::optional<QString>("0120051"));
  EXPECT_EQ(PedidoNovoController::pedidoDaObs("novo"), std::nullopt);
}

TEST_F(PedidoNovoControllerTest, ProductForEditingCarriesQuantityAndMultiple) {
  // The second argument comes back as desc2, and the product's stored desc2 as multi. An unknown
  // code still gives a map, with a null name and the quantity passed.
  const QVariantMap p = await(ctrl_->buscarProdutoPedido("10", "36")).value();
  EXPECT_EQ(p.value("codigo").toString(), "10");
  EXPECT_EQ(p.value("nome").toString(), "ARROZ");
  EXPECT_EQ(p.value("desc2").toString(), "36");
  EXPECT_EQ(p.value("multi").toString(), "12");
  const QVariantMap ausente = await(ctrl_->buscarProdutoPedido("99", "1")).value();
  EXPECT_TRUE(ausente.value("nome").isNull());
  EXPECT_EQ(ausente.value("desc2").toString(), "1");
}

TEST_F(PedidoNovoControllerTest, PostalCodeLookup) {
  // Known: typed with its hyphen, looked up by its digits.
  auto r = await(ctrl_->buscarCep("01310-100"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->value("logradouro").toString(), "Avenida Paulista");
  EXPECT_EQ(r->value("localidade").toString(), "São Paulo");
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);

  // Unknown: an answer without the address fields.
  r = await(ctrl_->buscarCep("99999-999"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->contains("logradouro"));

  // Each failure gives no result and status error. A bad status and a missing answer share one
  // message; an answer that is not a JSON object has its own.
  const struct {
    QString cep, fault, mensagem;
  } falhas[] = {
      {"0131", "", "Erro ao buscar CEP"},                  // the service answers 400
      {"01310-100", "delay=3000", "Erro ao buscar CEP"},   // no answer within the time-out
      {"01310-100", "nojson=1", "Falha ao Buscar o CEP"},  // an answer that is no JSON object
  };
  for (const auto& f : falhas) {
    // reset clears the fault left by the previous case before the next one is set.
    server_->reset();
    if (!f.fault.isEmpty()) server_->setFault("viacep", f.fault);
    estados_.clear();
    EXPECT_FALSE(await(ctrl_->buscarCep(f.cep))) << f.fault.toStdString();
    EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::error);
    EXPECT_EQ(ctrl_->state().errorMessage.value_or(""), f.mensagem) << f.fault.toStdString();
  }
}

// The total is summed from the amounts as written and compared with each minimum in cents; a
// minimum is read as the amount it is; a NULL in NEGPRAZO rules nothing out.
TEST_F(PedidoNovoControllerTest, TermsByMinimumAreComparedInCentsFromTheAmountsAsWritten) {
  prazo("500", "Quinhentos", "500.00");
  prazo("MIL E QUINHENTOS", "Mil e quinhentos", "1.500,00");
  // The expected list shows the unreadable minimum never qualifies, while the empty one always
  // does.
  prazo("ILEGIVEL", "Ilegivel", "quinhentos");
  prazo("SEM MINIMO", "Sem minimo", "");
  await(db().insert("NEGPRAZO", {{"neg", "TABELA 1"}, {"pag", QVariant()}}));
  // Added as doubles these make 499.99999999999994.
  proposta(kId, {{"10", "1", "100.10", "1"},
                 {"2", "1", "200.20", "1"},
                 {"300", "1", "99.70", "1"},
                 {"45", "1", "100.00", "1"}});
  // In cents the four prices sum to 50000, equal to the 500.00 minimum's 50000, so that term is
  // offered.
  carregar();
  EXPECT_EQ(prazos(), QStringList({"500", "SEM MINIMO"}));
  // The total is formatted with a decimal comma and a no-break space after R$. A default Decimal
  // adds nothing to 500,00.
  EXPECT_EQ(PedidoNovoController::textoTotal(*ctrl_->state().items, Decimal()),
            "Total de Itens é: R$" + QString(QChar(0xA0)) + "500,00");

  // 1500.00 reached by a thousands-separated minimum, not 1.5.
  await(db().updateQuery("update pedidos_itens set valor = '1100.00' where cod_produto = '45'"));
  carregar();
  EXPECT_EQ(prazos(), QStringList({"500", "MIL E QUINHENTOS", "SEM MINIMO"}));
}

TEST_F(PedidoNovoControllerTest, FixedExpensesThatAreNoAmountAreAnErrorNotZero) {
  // Rewrites the stored auth JSON, keeping its other keys. desp_fixas is set to the value given,
  // or removed for Undefined.
  const auto gravar = [](const QJsonValue& v) {
    QJsonObject auth = QJsonDocument::fromJson(BOX.read("auth").toString().toUtf8()).object();
    if (v.isUndefined())
      auth.remove("desp_fixas");
    else
      auth.insert("desp_fixas", v);
    BOX.write("auth", QString::fromUtf8(QJsonDocument(auth).toJson(QJsonDocument::Compact)));
  };
  // Missing, null and empty read as zero. Comma decimals, thousands points and JSON numbers read
  // as amounts; text that is no amount gives no value.
  const struct {
    QJsonValue gravado;
    std::optional<QString> lido;
  } casos[] = {
      {QJsonValue(QJsonValue::Undefined), "0.0"},
      {QJsonValue(), "0.0"},
      {"", "0.0"},
      {"10,50", "10.5"},
      {"1.500,00", "1500.0"},
      {12.25, "12.25"},
      {"dez reais", std::nullopt},
  };
  for (const auto& c : casos) {
    gravar(c.gravado);
    const auto d = PedidoNovoController::despesasFixas();
    EXPECT_EQ(d ? std::optional<QString>(d->shortest()) : std::nullopt, c.lido);
  }
  // 2.675 has three decimals, which matters for the rounding the total applies below.
  proposta(kId, {{"10", "2", "2.675", "1"}});
  carregar();
  const QList<QVariantMap> itens = *ctrl_->state().items;
  // With no fixed expenses the amount shows as '--' rather than a number.
  EXPECT_TRUE(PedidoNovoController::textoTotal(itens, std::nullopt)
                  .endsWith("R$" + QString(QChar(0xA0)) + "--"));
  // 2 x 2,68 (the price as the records carry it) + 10.
  EXPECT_TRUE(PedidoNovoController::textoTotal(itens, *DecimalReader::decimal("10"))
                  .endsWith("R$" + QString(QChar(0xA0)) + "15,36"));
  // The quote is not rendered with a made-up total: the error says why.
  gravar("dez reais");
  // The absent expenses reach gerarPdfPedido, which makes nothing. It sets the message and leaves
  // status loaded.
  EXPECT_EQ(await(ctrl_->gerarPdfPedido(aberto(kId), PedidoNovoController::despesasFixas(), true)),
            std::nullopt);
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""),
            "As despesas fixas do representante (\"dez reais\") não são um valor: o total do "
            "pedido não pode ser calculado. Atualize os dados do login.");
}

// A sent order went to the back office with its term and prices: neither the term selector nor
// the negotiation change rewrites them, and a later transmission resends what went.
TEST_F(PedidoNovoControllerTest, ASentOrderKeepsItsTermAndItsPrices) {
  prazo("A VISTA", "À vista", "0");
  prazo("28 DIAS", "28 dias", "0");
  await(db().insert("NEGOCIA", {{"nome", "PROMO"}}));
  preco("10", "PROMO", "20", "0", "15");
  // The order is already sent ('E') as a sale under A VISTA, so the term and negotiation edits
  // below are refused.
  pedido(kId, "77", {{"10", "1", "30", "30"}}, "2024-01-31 10:00:00", "E", "V", "A VISTA");
  carregar(kId, "Original", "A VISTA");
  EXPECT_EQ(selecionado(), "A VISTA");

  // The refusal leaves both the stored term and the state's selection as they were, and reports
  // kBloqueado.
  await(ctrl_->selecionarForma({{"nome", "28 DIAS"}, {"desc", "28 dias"}}, kId));
  EXPECT_EQ(linhaPedido(kId).value("forma_pagamento").toString(), "A VISTA");
  EXPECT_EQ(selecionado(), "A VISTA");
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""), PedidoNovoController::kBloqueado);

  // falhou marks the refusal. The item keeps TABELA 1 at 30 and 30, though PROMO has a price for
  // it.
  const auto r = await(ctrl_->alterarNegociacao("", kId, "PROMO"));
  EXPECT_TRUE(r.falhou);
  EXPECT_EQ(precos(), (QMap<QString, QString>{{"10", "TABELA 1 30 30"}}));
  EXPECT_EQ(ctrl_->state().errorMessage.value_or(""), PedidoNovoController::kBloqueado);
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);
}

class PedidoNovoTransmissaoTest : public PedidoNovoControllerTest {
 protected:
  // Adds three departments and two terms: 28 DIAS open to any total, and 30/60/90 DIAS from 1000.
  void SetUp() override {
    PedidoNovoControllerTest::SetUp();
    departamentos({"COMPRAS", "LOGISTICA", "FISCAL"});
    prazo("28 DIAS", "28 dias", "0");
    prazo("30/60/90 DIAS", "30/60/90 dias", "1000");
  }

  // Sends the joined row from aberto, as the editor holds it, not only the id.
  PedidoNovoController::Transmissao transmitir(const QString& id) {
    return await(ctrl_->transmitirPedido(aberto(id)));
  }
};

TEST_F(PedidoNovoTransmissaoTest, SendsTheOrderWithTheSelectedTermAndOnlyTheNotesWritten) {
  // The first item is under PROMO with price 12.5 and cost 10. The 'Código DESC' load fixes the
  // order in which the items are written.
  proposta(kId, {{"300", "1", "12.5", "10", "PROMO"}, {"10", "2", "30", "30"}});
  await(db().insert(
      "OBSPEDIDO",
      {{"id_pedido", kId}, {"sigla", "LOGISTICA"}, {"nome", "LOGISTICA"}, {"obs", "PORTÃO AZUL"}}));
  await(db().insert("EPPPEDIDO", {{"id_pedido", kId},
                                  {"id_cliente", "12345678901"},
                                  {"cep", "01310100"},
                                  {"endereco", "avenida paulista"},
                                  {"numero", "1000"},
                                  {"uf", "sp"}}));
  carregar(kId, "Código DESC", "28 DIAS");
  // Collects the controller's progress texts during the send.
  QStringList progresso;
  QObject::connect(ctrl_.get(), &PedidoNovoController::progresso,
                   [&](const QString& t) { progresso.append(t); });

  const auto r = transmitir(kId);
  ASSERT_EQ(r.tipo, PedidoNovoController::Transmissao::Tipo::enviado) << r.mensagem.toStdString();
  EXPECT_EQ(r.mensagem, "Pedido 1234 enviado com sucesso!");
  // Only one progress text is emitted, and it names the new number.
  EXPECT_EQ(progresso, QStringList({"Montando o Pedido 1234"}));
  ASSERT_TRUE(r.pedido);
  EXPECT_EQ(r.pedido->value("id").toString(), "1234");

  const Row linha = linhaPedido("1234");
  EXPECT_EQ(linha.value("envio").toString(), "E");
  EXPECT_EQ(linha.value("situacao").toString(), "V");  // a proposal goes out as a sale
  // The number used is kept in the store as the last one.
  EXPECT_EQ(BOX.read("ultimopedido").toString(), "1234");
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1234")));

  const QJsonArray rec = recebidos();
  ASSERT_EQ(rec.size(), 1);
  const QJsonObject o = rec[0].toObject();
  // The number is sent zero-padded to six digits. recpedid joins fixed-width fields with '|': the
  // document padded to fourteen digits, the term padded to ten characters.
  EXPECT_EQ(o.value("pedido").toString(), "001234");
  EXPECT_EQ(o.value("idempresa").toString(), "1");
  EXPECT_EQ(o.value("recpedid").toString(),
            "001234|00012345678901|31012024|31012024|2359|0|0         |28 DIAS   |          "
            "|N|N|7|000|000|0042");
  // Items in the editor's order (code descending), notes only for the department with one.
  EXPECT_EQ(o.value("recitens").toString(),
            "001234|00000300|000001|0012,50|PROMO     |0042|00010,00000"
            "001234|00000010|000002|0030,00|TABELA 1  |0042|00030,00000");
  // The note is padded to 140 characters. The departments without a note send nothing.
  EXPECT_EQ(o.value("recobs").toString(),
            "001234|LOGISTICA |" + QString("PORTÃO AZUL").leftJustified(140) + "|0042");
  // The address record starts with the number and the customer code 77 padded to five digits.
  EXPECT_TRUE(o.value("receep").toString().startsWith("001234|00077|avenida paulista"));
  // Every block in the URL-safe alphabet.
  const QJsonObject brutos = o.value("brutos").toObject();
  // Each block is checked against its base64 here, computed with the URL-safe alphabet from the
  // UTF-8 bytes of the readable block.
  for (const char* k : {"recpedid", "recitens", "recobs", "receep"}) {
    EXPECT_EQ(
        brutos.value(k).toString(),
        QString::fromLatin1(o.value(k).toString().toUtf8().toBase64(QByteArray::Base64UrlEncoding)))
        << k;
  }
}

TEST_F(PedidoNovoTransmissaoTest, AStoredTermThatDroppedOutIsSentUnderItsName) {
  proposta(kId, {{"10", "1", "30", "30"}}, "30/60/90 DIAS");  // total 30: below its minimum
  carregar(kId, "Original", "30/60/90 DIAS");
  // The stored term is below its minimum, so nothing is selected. The record still carries the
  // stored name, cut to ten characters.
  ASSERT_EQ(selecionado(), "");
  const auto r = transmitir(kId);
  ASSERT_EQ(r.tipo, PedidoNovoController::Transmissao::Tipo::enviado) << r.mensagem.toStdString();
  EXPECT_TRUE(recebidos()[0].toObject().value("recpedid").toString().contains("|30/60/90 D|"));

  // Opened under 28 DIAS, switched to 30/60/90 DIAS, then an item deleted so that the new term
  // drops out: the order goes under the term it has now, not the one it was opened with.
  const QString outro = "20240131235959124";
  // Total 30 + 40 x 30 = 1230, so 30/60/90 DIAS qualifies for this order.
  proposta(outro, {{"10", "1", "30", "30"}, {"2", "40", "30", "30"}}, "28 DIAS");
  // A new controller, so the first order's loaded state does not carry over.
  novoController();
  // Read before the term changes, so this row still names 28 DIAS. The send must use what is
  // stored later.
  const QVariantMap tela = aberto(outro);
  carregar(outro, "Original", "28 DIAS");
  QVariantMap longo;
  for (const QVariantMap& p : ctrl_->state().prazos.value_or(QList<QVariantMap>()))
    if (p.value("nome") == "30/60/90 DIAS") longo = p;
  ASSERT_FALSE(longo.isEmpty());
  // Selecting writes 30/60/90 DIAS to the order. Deleting item 2 then drops the total to 30, and
  // the selection empties.
  await(ctrl_->selecionarForma(longo, outro));
  ASSERT_EQ(await(ctrl_->deletarProdutoPedido(outro, "2", "Original")).value_or(0), 1);
  ASSERT_EQ(selecionado(), "");
  const auto r2 = await(ctrl_->transmitirPedido(tela));
  ASSERT_EQ(r2.tipo, PedidoNovoController::Transmissao::Tipo::enviado) << r2.mensagem.toStdString();
  EXPECT_TRUE(recebidos().last().toObject().value("recpedid").toString().contains("|30/60/90 D|"));
}

TEST_F(PedidoNovoTransmissaoTest, NothingChangesWhenTheRecordsCannotBeWritten) {
  using Tipo = PedidoNovoController::Transmissao::Tipo;
  // A price that is not a number stops the records from being built, with a message naming the
  // product and the text.
  proposta(kId, {{"10", "1", "abc", "30"}}, "28 DIAS");
  carregar(kId, "Original", "28 DIAS");
  auto r = transmitir(kId);
  EXPECT_EQ(r.tipo, Tipo::erro);
  EXPECT_EQ(r.mensagem, "Pedido " + kId + ": o preço do produto 10 não é um número (\"abc\").");
  EXPECT_FALSE(r.pedido);
  EXPECT_EQ(ids(), QStringList({kId}));                           // not numbered
  EXPECT_EQ(linhaPedido(kId).value("situacao").toString(), "P");  // not a sale
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);
  EXPECT_TRUE(recebidos().isEmpty());

  // No items at all, and no term at all.
  const QString outro = "20240131235959124";
  proposta(outro, {});
  novoController();
  carregar(outro);
  // With no items and no term, the missing term is reported first.
  r = transmitir(outro);
  EXPECT_EQ(r.tipo, Tipo::erro);
  EXPECT_EQ(r.mensagem, "Nenhuma Forma de Pagamento selecionada, verifique!");
}

TEST_F(PedidoNovoTransmissaoTest, CreditRefusalAndOutOfRangeStopBeforeNumbering) {
  using Tipo = PedidoNovoController::Transmissao::Tipo;
  // With sessao('1') the customer's credit is checked. VLRPENDENTE set to 10 makes this order of
  // 30 fail that check, before any number is drawn.
  sessao("1");
  await(db().updateQuery("update CLIENTES set VLRPENDENTE = '10' where CODCLI = '77'", {}));
  proposta(kId, {{"10", "1", "30", "30"}}, "28 DIAS");
  carregar(kId, "Original", "28 DIAS");
  auto r = transmitir(kId);
  EXPECT_EQ(r.tipo, Tipo::erro);
  EXPECT_EQ(r.mensagem,
            "Sem limite para esse Cliente (pedidos em aberto), favor validar com seu Gestor.");
  EXPECT_EQ(ids(), QStringList({kId}));

  sessao("0");
  faixa("1000", "1999", "1999");  // the counter is at the end of the range
  r = transmitir(kId);
  // A range failure comes back as information rather than an error. The proposal stays unnumbered
  // and unconverted.
  EXPECT_EQ(r.tipo, Tipo::informacao);
  EXPECT_EQ(r.mensagem, "Falha ao buscar Faixa, tente novamente.");
  EXPECT_EQ(ids(), QStringList({kId}));
  EXPECT_EQ(linhaPedido(kId).value("situacao").toString(), "P");
}

TEST_F(PedidoNovoTransmissaoTest, ARefusedOrderStaysNumberedAndGoesAgainUnderItsNumber) {
  using Tipo = PedidoNovoController::Transmissao::Tipo;
  proposta(kId, {{"10", "1", "30", "30"}}, "28 DIAS");
  carregar(kId, "Original", "28 DIAS");
  // The upload is refused once only. By then the order has been numbered 1234 and made a sale, but
  // envio stays 'A'.
  server_->setFault("post_json_pedidos.php", "refuse=1&times=1");
  auto r = transmitir(kId);
  EXPECT_EQ(r.tipo, Tipo::erro);
  EXPECT_EQ(ctrl_->state().status, PedidoNovoStatus::loaded);
  EXPECT_EQ(r.mensagem,
            "Pedido 1234 não foi aceito pelo servidor e continua pendente de envio, tente "
            "novamente.");
  ASSERT_TRUE(r.pedido);  // the screen goes on with the numbered sale
  EXPECT_EQ(r.pedido->value("id").toString(), "1234");
  EXPECT_EQ(r.pedido->value("situacao").toString(), "V");
  EXPECT_EQ(envio("1234"), "A");

  // The retry goes under 1234 and draws no new number.
  r = transmitir("1234");
  EXPECT_EQ(r.tipo, Tipo::enviado) << r.mensagem.toStdString();
  EXPECT_EQ(envio("1234"), "E");
  EXPECT_EQ(ids(), QStringList({"1234"}));

  // A sent order can be sent again, under its number, without a new one.
  r = transmitir("1234");
  EXPECT_EQ(r.tipo, Tipo::enviado);
  EXPECT_EQ(ids(), QStringList({"1234"}));
  EXPECT_EQ(recebidos().size(), 2);  // the refused upload is not kept by the server
}

TEST_F(PedidoNovoTransmissaoTest, OnlineNumberWhenTheSessionAsksForIt) {
  // With sessao('0', '1') the number comes from the server. The id then differs from the temporary
  // one, and the message uses it.
  sessao("0", "1");
  proposta(kId, {{"10", "1", "30", "30"}}, "28 DIAS");
  carregar(kId, "Original", "28 DIAS");
  const auto r = transmitir(kId);
  ASSERT_EQ(r.tipo, PedidoNovoController::Transmissao::Tipo::enviado) << r.mensagem.toStdString();
  ASSERT_EQ(ids().size(), 1);
  EXPECT_NE(ids()[0], kId);
  EXPECT_EQ(r.mensagem, "Pedido " + ids()[0] + " enviado com sucesso!");
}

// The quote of a long order through the editor: read back with poppler, checked with qpdf.
TEST_F(PedidoNovoControllerTest, QuoteOfALongOrderFromTheEditor) {
  const QDir fontes(QStringLiteral(VENDRIX_SOURCE_DIR "/assets/fonts/mplus1"));
  for (const QString& f : fontes.entryList({"*.otf"}, QDir::Files)) {
    const int fid = QFontDatabase::addApplicationFont(fontes.filePath(f));
    // A font that fails to load gives a negative id and is skipped. Each loaded family is
    // substituted for 'mplus1'.
    if (fid >= 0)
      QFont::insertSubstitution("mplus1", QFontDatabase::applicationFontFamilies(fid)[0]);
  }
  // Downloads go under the temporary folder, and the clock is fixed so the footer's time is known.
  Paths::setDownloadsOverride(tmp.filePath("Downloads"));
  Clock::setSourceForTests([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
  QList<Item> itens;
  // Sixty items alternating codes 2 and 10, each 3 at 1234.5. The check below expects them to fill
  // two pages.
  for (int i = 0; i < 60; ++i) itens.append({i % 2 ? "10" : "2", "3", "1234.5", "1"});
  proposta(kId, itens);
  carregar();
  QList<QUrl> abertos;
  // Opening is recorded instead of launching a viewer; returning true reports it opened.
  ctrl_->setAbrirDocumento([&](const QUrl& u) {
    abertos.append(u);
    return true;
  });
  const QVariantMap ped = aberto(kId);

  // With true the file is written under data/ and the call answers true. Without it, the copy
  // under Downloads is opened and the call answers nothing.
  EXPECT_EQ(await(ctrl_->gerarPdfPedido(ped, Decimal::fromInteger(10), true)),
            std::optional<bool>(true));
  const QString baixado = tmp.filePath("data/orcamento_" + kId + ".pdf");
  ASSERT_TRUE(QFile::exists(baixado));
  // Viewed: opened, no answer.
  EXPECT_EQ(await(ctrl_->gerarPdfPedido(ped, Decimal::fromInteger(10))), std::nullopt);
  ASSERT_EQ(abertos.size(), 1);
  EXPECT_EQ(abertos[0], QUrl::fromLocalFile(tmp.filePath("Downloads/orcamento_" + kId + ".pdf")));

  // Runs an external tool for up to 60 seconds. It returns the exit code, and the output with
  // no-break spaces turned into plain ones for matching.
  auto rodar = [](const QString& p, const QStringList& a) {
    QProcess proc;
    proc.start(p, a);
    proc.waitForFinished(60000);
    return std::make_pair(
        proc.exitCode(), QString::fromUtf8(proc.readAllStandardOutput()).replace(QChar(0xA0), ' '));
  };
  const auto info = rodar("pdfinfo", {baixado});
  EXPECT_TRUE(info.second.contains(QRegularExpression("Pages:\\s+2\\n")))
      << info.second.toStdString();
  // 595 x 842 points is the A4 page size.
  EXPECT_TRUE(info.second.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842")));
  EXPECT_TRUE(info.second.contains(QRegularExpression("Author:\\s+VENDRIX")));
  EXPECT_TRUE(info.second.contains("ORÇAMENTO_" + kId));
  const QString texto = rodar("pdftotext", {"-raw", baixado, "-"}).second.simplified();
  EXPECT_TRUE(texto.contains("Razão Social.: Padaria São João")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("FEIJÃO PRETO"));
  EXPECT_TRUE(texto.contains("R$ 1.234,50 R$ 3.703,50"));  // unit price and line total
  EXPECT_TRUE(texto.contains("R$ 222.220,00"));            // 60 x 3 x 1234.5 + 10
  EXPECT_TRUE(texto.contains("Página 1 de 2"));
  EXPECT_TRUE(texto.contains("Página 2 de 2"));
  EXPECT_TRUE(texto.contains("VENDRIX - 05/03/2024 14:07"));
  // qpdf --check exits 0 only when it finds no structural error in the file.
  EXPECT_EQ(rodar("qpdf", {"--check", baixado}).first, 0);
  // With VENDRIX_SCREENSHOTS set, a copy for a person to look at.
  if (const QString pasta = qEnvironmentVariable("VENDRIX_SCREENSHOTS"); !pasta.isEmpty()) {
    QDir().mkpath(pasta);
    QFile::remove(pasta + "/orcamento.pdf");
    QFile::copy(baixado, pasta + "/orcamento.pdf");
  }
  // Restores the clock and the downloads folder so later tests see the defaults.
  Clock::setSourceForTests(nullptr);
  Paths::setDownloadsOverride({});

  // Without loaded items there is nothing to render.
  novoController();
  // The fresh controller has no items loaded, so no quote is made even though the order exists.
  EXPECT_EQ(await(ctrl_->gerarPdfPedido(ped, Decimal(), true)), std::nullopt);
}

}  // namespace
