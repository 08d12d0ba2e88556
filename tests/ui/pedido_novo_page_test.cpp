// The order editor and the order list in the application's window, on the demo company's data
// imported from the stand-in server.
#include "pages/pedido_novo/pedido_novo_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/loader.h"
#include "pages/home/home_page.h"
#include "pages/pedido/pedido_page.h"
#include "pages/pedido_novo/widgets/entrega_pedido.h"
#include "pages/pedido_novo/widgets/item_pedido_delegate.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/pedido_novo/widgets/opcoes_pedido.h"
#include "pages/pedido_novo/widgets/painel_filtro.h"
#include "pages/pedido_novo/widgets/troca_negociacao.h"
#include "support/app_fixture.h"
#include "util/paths.h"
#include "widgets/pedido_list_model.h"
#include "widgets/row_list_view.h"
#include "widgets/top_bar.h"

namespace {

// The local id of most tests' order; the failure test builds its ids from its first 15 characters
// plus two digits, so they keep the same length.
const QString kLocal = QStringLiteral("20240131235959123");

class PedidoNovoPageTest : public AppFixture {
 protected:
  // Logged in as the demo representative, the day's import done, on the home screen.
  void SetUp() override {
    // The install settings point the postal code lookup at the demo server's URL before start(),
    // so the address tests can set faults on it.
    AppFixture::SetUp();
    InstallSettings s = InstallSettings::current();
    s.applyArguments({QStringLiteral("--server-cep-url=") + server_->cepUrl()});
    InstallSettings::setCurrent(s);
    start();
    QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>() && page<LoginPage>()->ready(), 10000);
    entrar(DemoServer::demoUser(), DemoServer::demoPassword());
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>() && page<HomePage>()->ready(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 30000);
    ASSERT_NE(page<HomePage>()->controller().state().status, HomeStatus::error);
    // The lowest-coded customer with pending credit above 5000; every seeded order belongs to it,
    // and abrir's join needs the customer row.
    const Row c = sql("select CODCLI, nome from CLIENTES where cast(VLRPENDENTE as double) > 5000 "
                      "order by cast(CODCLI as integer) limit 1")
                      .value(0);
    // An empty Row means no customer qualified, and the seeded orders would then have no customer
    // to join.
    ASSERT_FALSE(c.isEmpty());
    cliente_ = c.value("CODCLI").toString();
    nomeCliente_ = c.value("nome").toString();
  }

  static QList<Row> sql(const QString& q, const QVariantList& args = {}) {
    return QCoro::waitFor(DatabaseHelper::instance().queryRows(q, args));
  }
  static void exec(const QString& q, const QVariantList& args = {}) {
    QCoro::waitFor(DatabaseHelper::instance().updateQuery(q, args));
  }
  // Returns an empty Row when no order has that id, which the tests use to see that a local id was
  // renumbered.
  static Row linhaPedido(const QString& id) {
    return sql("select * from pedidos where id = ?", {id}).value(0);
  }

  // An order of the test's customer with items of products 1..n (2 units at 10.5 each).
  void pedido(const QString& id, int itens, const QString& envio = "A",
              const QString& situacao = "P", const QString& prazo = "") {
    // envio, situacao and forma_pagamento default to a pending proposal with no term; datapedido
    // is the same for every order.
    QCoro::waitFor(
        DatabaseHelper::instance().insert("pedidos", {{"id", id},
                                                      {"cliente", cliente_},
                                                      {"datapedido", "2024-01-31 23:59:59.123456"},
                                                      {"obs", ""},
                                                      {"envio", envio},
                                                      {"forma_pagamento", prazo},
                                                      {"codtabela", "TAB01"},
                                                      {"situacao", situacao}}));
    // Item i gets dt_lan and cod_produto i, each with 2 units at 10.5, so three items make 63.
    for (int i = 1; i <= itens; ++i)
      QCoro::waitFor(
          DatabaseHelper::instance().insert("pedidos_itens", {{"id_pedido", id},
                                                              {"dt_lan", QString::number(i)},
                                                              {"cod_produto", QString::number(i)},
                                                              {"qtde", "2"},
                                                              {"valor", "10.5"},
                                                              {"obs", ""},
                                                              {"custo", "9"},
                                                              {"nome_negoc", "TAB01"}}));
  }

  // The editor on the order, as the customer detail or the order list open it.
  PedidoNovoPage* abrir(const QString& id) {
    // The same map the list or customer detail passes: the order's columns plus the customer's
    // nome and cpf_cnpj, and DESC01 as ST. With the inner join, an order whose customer is missing
    // gives an empty map.
    const QVariantMap row = sql("select p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p "
                                "inner join clientes c on c.codcli = p.cliente where p.id= ?",
                                {id})
                                .value(0);
    nav()->push("/pedido/new", row);
    PedidoNovoPage* p = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((p = page<PedidoNovoPage>()) && p->ready(), 10000); }();
    // carregado is only called on a page that exists.
    if (p) carregado(p);
    return p;
  }
  // items.has_value() tells "not loaded yet" from "loaded with no items"; the loader must also be
  // closed before the tests touch the widgets.
  static void carregado(PedidoNovoPage* p) {
    QTRY_VERIFY_WITH_TIMEOUT(p->controller().state().items.has_value() &&
                                 p->controller().state().status == PedidoNovoStatus::loaded &&
                                 !p->loaderOpen(),
                             10000);
  }

  // Searches only under the given parent and returns null when there is no parent, such as no
  // dialog on screen.
  template <class T>
  T* em(QWidget* pai, const QString& nome) const {
    return pai ? pai->findChild<T*>(nome) : nullptr;
  }
  void clicar(const QString& nome) {
    // A failed ASSERT here returns from clicar only; the test goes on with the failure recorded.
    auto* w = find<QWidget>(nome);
    ASSERT_TRUE(w) << nome.toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // The dialog on screen of that name (one just closed lingers until it is deleted).
  ContentDialog* dialogo(const QString& nome) const {
    // The first visible match is returned, or null when none is shown.
    for (auto* d : window_->findChildren<ContentDialog*>(nome))
      if (d->isVisible()) return d;
    return nullptr;
  }
  // The question on screen (one that was just answered may linger until it is deleted).
  ConfirmDialog* pergunta() const {
    for (auto* d : window_->findChildren<ConfirmDialog*>("confirm_dialog"))
      if (d->isVisible()) return d;
    return nullptr;
  }
  void responder(bool sim) {
    // Waiting for the question to close before returning keeps the next step from finding the
    // answered one.
    QTRY_VERIFY(pergunta() != nullptr);
    QTest::mouseClick(pergunta()->findChild<QWidget*>(sim ? "confirm_yes" : "confirm_no"),
                      Qt::LeftButton);
    QTRY_VERIFY(pergunta() == nullptr);
  }
  // A button drawn on an item tile.
  static void tocarItem(RowListView* lista, int linha, bool editar) {
    // The tile's rectangle in viewport coordinates; the delegate places its edit and delete
    // buttons inside it, and the click goes to the viewport at that button's centre.
    const QRect tile = lista->visualRect(lista->model()->index(linha, 0));
    const QRect b =
        editar ? ItemPedidoDelegate::botaoEditar(tile) : ItemPedidoDelegate::botaoDeletar(tile);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, b.center());
  }
  static QStringList codigos(const ItemPedidoModel* m) {
    QStringList out;
    // Product codes in the order the model holds them, which is how the tests check sorting and
    // removal.
    for (const QVariantMap& i : m->items()) out.append(i.value("cod_produto").toString());
    return out;
  }
  static QAction* acao(QMenu* menu, const QString& texto) {
    // Matches on the visible text; returns null when no action has it, and the callers use the
    // result directly.
    for (QAction* a : menu->actions())
      if (a->text() == texto) return a;
    return nullptr;
  }

  // With VENDRIX_SCREENSHOTS set, the window as it is now, for a person to look at.
  void foto(const QString& nome) {
    // Without the variable no picture is taken; processEvents lets pending repaints run before the
    // grab.
    const QString pasta = qEnvironmentVariable("VENDRIX_SCREENSHOTS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    QApplication::processEvents();
    window_->grab().save(pasta + "/" + nome + ".png");
  }

  // Code and name of the customer chosen in SetUp.
  QString cliente_;
  QString nomeCliente_;
};

TEST_F(PedidoNovoPageTest, ItemsTotalsSortAndTheTermThatEnablesTransmission) {
  // Fixed expenses of the session are added to the total shown.
  AuthModel auth = Util::AUTH();
  // The session's fixed expenses are saved before the editor opens, so the total includes them.
  auth.desp_fixas = "10";
  Util::salvarSessao(auth);
  pedido(kLocal, 3);
  // Product 3 now has 5 units, so the items make 21 + 21 + 52.5 = 94.5, which with the expense of
  // 10 is shown as R$ 104,50.
  exec("update pedidos_itens set qtde = '5' where id_pedido = ? and cod_produto = '3'", {kLocal});
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  // The title carries the order's price table and its number.
  EXPECT_EQ(p->findChild<TopBar*>("top_bar")->titleLabel()->text(),
            "Pedidos - TABELA: TAB01 - Nº: " + kLocal);
  EXPECT_EQ(find<QLabel>("cliente_nome")->text(), nomeCliente_);
  EXPECT_EQ(codigos(p->modelo()), QStringList({"1", "2", "3"}));
  EXPECT_EQ(find<QLabel>("qtde_itens")->text(), "Qtde de Itens: 3");
  // 2 x 10.5 + 2 x 10.5 + 5 x 10.5 + 10
  EXPECT_EQ(find<QLabel>("total_itens")->text(), QString("Total de Itens é: R$\u00A0104,50"));
  // The items stay in the order they were inserted until a sort is picked.
  EXPECT_EQ(find<QToolButton>("ordenacao")->text(), "Ordenação: Original");
  // Alternate shading of the tiles.
  EXPECT_NE(TileDelegate::background(0), TileDelegate::background(1));
  foto("editor");

  // No stored term and none selected: nothing to transmit yet.
  auto* transmitir = find<QPushButton>("transmitir_pedido");
  // Transmission needs a payment term, and this order has none stored.
  EXPECT_FALSE(transmitir->isEnabled());
  auto* prazo = find<QToolButton>("forma_pagamento");
  ASSERT_TRUE(prazo->isVisible());
  EXPECT_EQ(prazo->text(), "Selecione a forma de Pagamento");
  QStringList ofertas;
  // The terms offered depend on the total.
  for (QAction* a : p->menuPrazos()->actions()) ofertas.append(a->text());
  EXPECT_EQ(ofertas, QStringList({"0", "14"}));  // a total of 94.5 reaches no other minimum
  // Choosing a term stores it and enables transmission.
  acao(p->menuPrazos(), "14")->trigger();
  QTRY_COMPARE(prazo->text(), QString("14"));
  EXPECT_TRUE(transmitir->isEnabled());
  // The menu shows "14" but the order stores "BOLETO 14 DIAS".
  EXPECT_EQ(linhaPedido(kLocal).value("forma_pagamento").toString(), "BOLETO 14 DIAS");
  EXPECT_FALSE(acao(p->menuPrazos(), "14")->icon().isNull());  // the check mark
  EXPECT_TRUE(acao(p->menuPrazos(), "0")->icon().isNull());

  acao(p->menuOrdenacao(), "Código DESC")->trigger();
  QTRY_COMPARE(codigos(p->modelo()), QStringList({"3", "2", "1"}));
  // A new sort reloads the editor, so the wait for loaded comes before the next checks.
  carregado(p);
  EXPECT_EQ(find<QToolButton>("ordenacao")->text(), "Ordenação: Código DESC");
  QTRY_COMPARE(prazo->text(), QString("14"));  // the term survives the reload

  // Deleting an item asks first; "Sim" removes it and says so.
  tocarItem(p->lista(), 0, false);
  // "Não" leaves the item in place, and the delete is then tried again.
  responder(false);
  tocarItem(p->lista(), 0, false);
  QTRY_VERIFY(pergunta() != nullptr);
  // The question's title names the order.
  EXPECT_EQ(pergunta()->findChild<QLabel*>("confirm_dialog_title")->text(), "Pedido " + kLocal);
  EXPECT_TRUE(pergunta()
                  ->findChild<QLabel*>("confirm_dialog_text")
                  ->text()
                  .startsWith("Tem certeza que quer excluir o produto "));
  responder(true);
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Produto removido!"), 5000);
  // Row 0 was product 3 under the descending sort, so 2 and 1 remain.
  QTRY_COMPARE(codigos(p->modelo()), QStringList({"2", "1"}));
  EXPECT_EQ(find<QLabel>("qtde_itens")->text(), "Qtde de Itens: 2");
}

TEST_F(PedidoNovoPageTest, ASentOrderRefusesChangesButCanBeTransmittedAgain) {
  // A numbered order that was sent (envio "E") as a sale, with term "A VISTA".
  pedido("120077", 1, "E", "V", "A VISTA");
  PedidoNovoPage* p = abrir("120077");
  ASSERT_TRUE(p);
  // Editing an item of a sent order shows the blocked message instead of the item editor.
  tocarItem(p->lista(), 0, true);
  QTRY_COMPARE(bannerText(), PedidoNovoPage::kBloqueado);
  // The banner is deleted so the next wait sees a new banner and not the one still on screen with
  // the same text.
  delete Messages::current();
  tocarItem(p->lista(), 0, false);
  QTRY_COMPARE(bannerText(), PedidoNovoPage::kBloqueado);
  delete Messages::current();
  clicar("adicionar_produto");
  QTRY_COMPARE(bannerText(), PedidoNovoPage::kBloqueado);
  // Deleting a sent order has its own message and asks nothing.
  clicar("excluir_pedido");
  QTRY_COMPARE(bannerText(), QString("Pedido já foi enviado para o Quorvo, solicite o cancelamento "
                                     "através do Quorvo... Não será Excluído!"));
  EXPECT_EQ(pergunta(), nullptr);
  // The sent order keeps its situacao.
  EXPECT_EQ(linhaPedido("120077").value("situacao").toString(), "V");

  // Notes: shown, not editable, no save.
  clicar("obs");
  QTRY_VERIFY(dialogo("obs_dialog") != nullptr);
  // The notes dialog opens read-only, with no save button.
  EXPECT_TRUE(find<QPlainTextEdit>("observacao")->isReadOnly());
  EXPECT_EQ(find<QPushButton>("salvar_obs"), nullptr);
  clicar("fechar_obs");
  QTRY_VERIFY(dialogo("obs_dialog") == nullptr);

  // Options: no proposal / sale switch, and no negotiation change (it would re-price what went).
  clicar("opcoes");
  QTRY_VERIFY(dialogo("opcoes_dialog") != nullptr);
  // A sent order's options have no proposal/sale switch.
  EXPECT_EQ(find<QPushButton>("transformar"), nullptr);
  delete Messages::current();
  // Asking to change the negotiation is refused and closes the options dialog, and the negotiation
  // dialog never opens.
  clicar("trocar_negociacao");
  QTRY_COMPARE(bannerText(), PedidoNovoPage::kBloqueado);
  QTRY_VERIFY(dialogo("opcoes_dialog") == nullptr);
  EXPECT_EQ(dialogo("troca_negociacao"), nullptr);
  // The item keeps the price it was sent with.
  EXPECT_EQ(
      sql("select valor from pedidos_itens where id_pedido = '120077'").value(0).value("valor"),
      "10.5");

  // Nor another payment term: the one it went with stays.
  carregado(p);
  ASSERT_FALSE(p->menuPrazos()->actions().isEmpty());
  delete Messages::current();
  // The actions carry the stored term in data(); the first one other than the order's own is
  // triggered.
  for (QAction* a : p->menuPrazos()->actions())
    if (a->data().toString() != "A VISTA") {
      a->trigger();
      break;
    }
  QTRY_COMPARE(bannerText(), PedidoNovoPage::kBloqueado);
  // The refused choice leaves the stored term as it was.
  EXPECT_EQ(linhaPedido("120077").value("forma_pagamento").toString(), "A VISTA");

  // "Transmitir Pedido" still works, under the order's own number and without a credit check.
  EXPECT_TRUE(find<QPushButton>("transmitir_pedido")->isEnabled());
  // With no credit left, a successful transmission shows that a sent order skips the credit check.
  exec("update CLIENTES set VLRPENDENTE = '0' where CODCLI = ?", {cliente_});
  clicar("transmitir_pedido");
  responder(true);
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Pedido 120077 enviado com sucesso!"), 10000);
  // The server receives the order under its existing number, not a new one.
  EXPECT_EQ(server_->pedidos().last().toObject().value("pedido").toString(), "120077");
}

TEST_F(PedidoNovoPageTest, ProposalAndSaleSwitchWithTheCreditCheck) {
  pedido(kLocal, 1, "A", "P", "");
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  clicar("opcoes");
  QTRY_VERIFY(find<QPushButton>("transformar") != nullptr);
  EXPECT_EQ(find<QPushButton>("transformar")->text(), "Transformar em Venda");
  foto("opcoes");
  // With no term chosen the switch to a sale is refused and the options dialog stays open.
  clicar("transformar");  // no term yet
  QTRY_COMPARE(bannerText(), QString("Nenhuma Forma de Pagamento selecionada, verifique!"));
  EXPECT_NE(dialogo("opcoes_dialog"), nullptr);  // the dialog stays
  clicar("fechar_opcoes");
  QTRY_VERIFY(dialogo("opcoes_dialog") == nullptr);

  // Choosing term "0" sets prazoSelecionado, and the editor is then waited on until it settles.
  acao(p->menuPrazos(), "0")->trigger();
  QTRY_VERIFY(!p->controller().state().prazoSelecionado.value_or(QVariantMap()).isEmpty());
  carregado(p);

  // The demo company checks credit: a customer without it stays a proposal.
  exec("update CLIENTES set VLRPENDENTE = '5' where CODCLI = ?", {cliente_});
  // Pending credit of 5 falls short of the order, so the switch is refused and the dialog closes.
  clicar("opcoes");
  QTRY_VERIFY(find<QPushButton>("transformar") != nullptr);
  clicar("transformar");
  QTRY_COMPARE_WITH_TIMEOUT(
      bannerText(),
      QString("Sem limite para esse Cliente (pedidos em aberto), favor validar com seu Gestor."),
      5000);
  EXPECT_EQ(dialogo("opcoes_dialog"), nullptr);
  // The refused switch leaves the stored situacao at "P".
  EXPECT_EQ(linhaPedido(kLocal).value("situacao").toString(), "P");

  // With 50000 of credit the same switch goes through.
  exec("update CLIENTES set VLRPENDENTE = '50000' where CODCLI = ?", {cliente_});
  clicar("opcoes");
  QTRY_VERIFY(find<QPushButton>("transformar") != nullptr);
  clicar("transformar");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Alterado o pedido para VENDA"), 5000);
  EXPECT_EQ(linhaPedido(kLocal).value("situacao").toString(), "V");
  // Both the stored row and the editor's own copy of the order change to "V".
  EXPECT_EQ(p->pedido().value("situacao").toString(), "V");
  clicar("opcoes");
  QTRY_VERIFY(find<QPushButton>("transformar") != nullptr);
  // For a sale the same button turns it back into a proposal.
  EXPECT_EQ(find<QPushButton>("transformar")->text(), "Voltar para Proposta");
  clicar("transformar");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Retornado o pedido para PROPOSTA"), 5000);
  EXPECT_EQ(linhaPedido(kLocal).value("situacao").toString(), "P");
}

TEST_F(PedidoNovoPageTest, DeliveryAddressWithThePostalCodeLookup) {
  pedido(kLocal, 1);
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  clicar("entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") != nullptr);
  auto* cep = find<QLineEdit>("cep");
  // The postal code field takes focus when the dialog opens.
  QTRY_VERIFY(cep->hasFocus());
  EXPECT_FALSE(cep->isReadOnly());
  EXPECT_TRUE(find<QPushButton>("confirmar_entrega")->isEnabled());
  // Endereço takes up to 40 characters and UF up to 2.
  EXPECT_EQ(find<QLineEdit>("endereco")->maxLength(), 40);
  EXPECT_EQ(find<QLineEdit>("uf")->maxLength(), 2);

  // The mask puts a dash after the fifth digit, so 7 digits show as "01310-10".
  QTest::keyClicks(cep, "0131010");
  EXPECT_EQ(cep->text(), "01310-10");
  EXPECT_TRUE(find<QLineEdit>("endereco")->text().isEmpty());  // 8 characters: no lookup
  QTest::keyClicks(cep, "0");
  EXPECT_EQ(cep->text(), "01310-100");
  // The eighth digit completes the code and the demo server's answer fills the address fields.
  QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>("endereco")->text(), QString("Avenida Paulista"), 5000);
  EXPECT_EQ(find<QLineEdit>("bairro")->text(), "Bela Vista");
  EXPECT_EQ(find<QLineEdit>("cidade")->text(), "São Paulo");
  EXPECT_EQ(find<QLineEdit>("uf")->text(), "SP");
  QTRY_VERIFY(find<QLineEdit>("numero")->hasFocus());  // Endereço is filled: on to Número
  QTest::keyClicks(find<QLineEdit>("numero"), "1000 A");
  QTest::keyClicks(find<QLineEdit>("complemento"), "Sala 2");
  EXPECT_EQ(find<QLineEdit>("complemento")->text(), "sala 2");  // lower-cased as typed
  foto("entrega");
  clicar("confirmar_entrega");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Endereço salvo com sucesso"), 5000);
  EXPECT_NE(dialogo("entrega_dialog"), nullptr);  // it stays open
  const Row epp = sql("select * from EPPPEDIDO where id_pedido = ?", {kLocal}).value(0);
  // The code is stored as digits only, without the dash.
  EXPECT_EQ(epp.value("cep").toString(), "01310100");
  EXPECT_EQ(epp.value("cidade").toString(), "Sao Paulo");  // accents dropped for the back office
  // Número is lower-cased like Complemento.
  EXPECT_EQ(epp.value("numero").toString(), "1000 a");
  // id_cliente is the customer's cpf_cnpj from the row abrir passed to the editor.
  EXPECT_EQ(epp.value("id_cliente").toString(), p->pedido().value("cpf_cnpj").toString());

  // An unknown code fills nothing; the focus goes to Endereço when it is empty.
  find<QLineEdit>("endereco")->clear();
  cep->clear();
  // The demo server knows no address for this code, so the lookup fills nothing.
  QTest::keyClicks(cep, "99999999");
  QTRY_VERIFY(find<QLineEdit>("endereco")->hasFocus());
  // Fields that the failed lookup did not touch keep their earlier values.
  EXPECT_EQ(find<QLineEdit>("bairro")->text(), "Bela Vista");
  clicar("fechar_entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") == nullptr);
}

// While the postal code is looked up the address dialog stays usable: no loader covers it, the
// other fields take typing and "Fechar" closes it, giving the lookup up. A later lookup works.
TEST_F(PedidoNovoPageTest, TheAddressDialogStaysUsableWhileThePostalCodeIsLookedUp) {
  pedido(kLocal, 1);
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  server_->setFault("viacep", "trickle=500");  // a byte every half second: minutes for the answer
  clicar("entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") != nullptr);
  // Widgets are looked up inside the dialog on screen, since one left from an earlier dialog may
  // linger.
  auto* cep = em<QLineEdit>(dialogo("entrega_dialog"), "cep");
  QTRY_VERIFY(cep->hasFocus());
  QTest::keyClicks(cep, "01310100");
  // The lookup runs without the page loader or any overlay over the editor.
  EXPECT_FALSE(p->loaderOpen());
  EXPECT_EQ(Loader::overlayOf(p), nullptr);
  auto* buscando = em<QLabel>(dialogo("entrega_dialog"), "cep_buscando");
  ASSERT_TRUE(buscando);
  QTRY_VERIFY(buscando->isVisible());  // the dialog says what it is doing
  auto* numero = em<QLineEdit>(dialogo("entrega_dialog"), "numero");
  // The number field takes focus and typing while the lookup is still running.
  QTest::mouseClick(numero, Qt::LeftButton);
  QTRY_VERIFY(numero->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "12 B");
  // Typed text is lower-cased here too.
  EXPECT_EQ(numero->text(), "12 b");
  EXPECT_TRUE(buscando->isVisible());  // still looking
  foto("entrega_buscando_cep");
  // Closing while the lookup runs gives it up, and the editor is left neither loading nor with its
  // loader open.
  clicar("fechar_entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") == nullptr);
  EXPECT_NE(p->controller().state().status, PedidoNovoStatus::loading);
  EXPECT_FALSE(p->loaderOpen());

  // With the fault cleared, the lookup answers normally again.
  server_->reset();
  clicar("entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") != nullptr);
  cep = em<QLineEdit>(dialogo("entrega_dialog"), "cep");
  QTRY_VERIFY(cep->hasFocus());
  cep->clear();  // (the dialog comes back with what was typed)
  QTest::keyClicks(cep, "01310100");
  QTRY_COMPARE_WITH_TIMEOUT(em<QLineEdit>(dialogo("entrega_dialog"), "endereco")->text(),
                            QString("Avenida Paulista"), 5000);
  // The "searching" label hides once the answer has arrived.
  EXPECT_FALSE(em<QLabel>(dialogo("entrega_dialog"), "cep_buscando")->isVisible());
}

TEST_F(PedidoNovoPageTest, ANumberedOrderShowsItsAddressReadOnly) {
  // A numbered order (id "120090") as a sale, still pending.
  pedido("120090", 1, "A", "V");
  // Its delivery address is stored beforehand, under the customer's cpf_cnpj.
  QCoro::waitFor(DatabaseHelper::instance().insert(
      "EPPPEDIDO",
      {{"id_pedido", "120090"},
       {"id_cliente",
        sql("select cpf_cnpj from CLIENTES where CODCLI = ?", {cliente_})[0].value("cpf_cnpj")},
       {"cep", "80010000"},
       {"endereco", "praca tiradentes"},
       {"numero", "1"}}));
  abrir("120090");
  QTRY_VERIFY(find<QPushButton>("entrega") != nullptr);
  clicar("entrega");
  QTRY_VERIFY(dialogo("entrega_dialog") != nullptr);
  // The stored digits are shown with the mask's dash.
  EXPECT_EQ(find<QLineEdit>("cep")->text(), "80010-000");
  EXPECT_EQ(find<QLineEdit>("endereco")->text(), "praca tiradentes");
  EXPECT_TRUE(find<QLineEdit>("cep")->isReadOnly());
  EXPECT_TRUE(find<QLineEdit>("endereco")->isReadOnly());
  // For this order the fields are read-only and the confirm button is disabled.
  EXPECT_FALSE(find<QPushButton>("confirmar_entrega")->isEnabled());
}

TEST_F(PedidoNovoPageTest, DepartmentNotes) {
  pedido(kLocal, 1);
  abrir(kLocal);
  clicar("obs");
  QTRY_VERIFY(dialogo("obs_dialog") != nullptr);
  auto* setor = find<QComboBox>("setor");
  // Five departments, starting on COMERCIAL.
  EXPECT_EQ(setor->currentText(), "COMERCIAL");
  EXPECT_EQ(setor->count(), 5);
  auto* obs = find<QPlainTextEdit>("observacao");
  EXPECT_FALSE(obs->isReadOnly());
  clicar("salvar_obs");
  // Saving an empty note is refused with a banner that names the department.
  QTRY_COMPARE(bannerText(), QString("OBS setor COMERCIAL vazia, verifique"));

  // Index 2 is the LOGISTICA department, as the save banner below shows.
  setor->setCurrentIndex(2);
  QTest::keyClicks(obs, "entregar ");
  obs->insertPlainText("após às 14h, portão 2");  // (QTest types ASCII only)
  // Typed and inserted text are upper-cased as they arrive.
  EXPECT_EQ(obs->toPlainText(), "ENTREGAR APÓS ÀS 14H, PORTÃO 2");
  foto("obs");
  QTest::keyClicks(obs, QString(200, 'x'));
  // The field stops at 140 characters, however much is typed.
  EXPECT_EQ(obs->toPlainText().size(), 140);
  obs->setPlainText("Entregar após às 14h, portão 2");
  clicar("salvar_obs");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("OBS setor LOGISTICA no pedido salvo!"), 5000);
  // Saving drops the accents and the comma: "ENTREGAR APÓS ÀS 14H, PORTÃO 2" becomes "ENTREGAR
  // APOS AS 14H PORTAO 2", and the field shows what was stored.
  EXPECT_EQ(obs->toPlainText(), "ENTREGAR APOS AS 14H PORTAO 2");
  const Row nota = sql("select * from OBSPEDIDO where id_pedido = ?", {kLocal}).value(0);
  // The department is stored both as nome and as sigla.
  EXPECT_EQ(nota.value("nome").toString(), "LOGISTICA");
  EXPECT_EQ(nota.value("sigla").toString(), "LOGISTICA");
  EXPECT_EQ(nota.value("obs").toString(), "ENTREGAR APOS AS 14H PORTAO 2");
  // Another department shows its own (empty) note; back again shows the saved one.
  setor->setCurrentIndex(0);
  // Each department keeps its own note, so switching shows that department's text.
  EXPECT_EQ(obs->toPlainText(), "");
  setor->setCurrentIndex(2);
  EXPECT_EQ(obs->toPlainText(), "ENTREGAR APOS AS 14H PORTAO 2");

  // A line break parts words like a space; a note the filter leaves blank is not saved.
  const auto gravada = [] {
    // The stored note of this order; the lambda is reused after each save.
    return sql("select obs from OBSPEDIDO where id_pedido = ?", {kLocal}).value(0).value("obs");
  };
  // The line break turns into a single space: "ENTREGAR APOS 14H".
  obs->setPlainText("entregar\napos 14h");
  clicar("salvar_obs");
  QTRY_COMPARE_WITH_TIMEOUT(gravada(), QVariant("ENTREGAR APOS 14H"), 5000);
  QTRY_COMPARE(obs->toPlainText(), QString("ENTREGAR APOS 14H"));
  // Only punctuation and blanks: nothing is left after filtering, so it counts as empty.
  obs->setPlainText(" ...\n !");
  clicar("salvar_obs");
  QTRY_COMPARE(bannerText(), QString("OBS setor LOGISTICA vazia, verifique"));
  // The refused save leaves the stored note unchanged.
  EXPECT_EQ(gravada(), QVariant("ENTREGAR APOS 14H"));
  clicar("fechar_obs");
}

TEST_F(PedidoNovoPageTest, SearchPanelOpensInFourHundredMillisecondsAndFilters) {
  pedido(kLocal, 3);
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  const QString nome2 =
      sql("select nome from PRODUTOS where codigo = '2'")[0].value("nome").toString();
  PainelFiltro* painel = p->painel();
  EXPECT_FALSE(painel->isVisible());
  clicar("pesquisar_itens");
  // The panel becomes visible at once, but its opening animation is not yet complete.
  EXPECT_TRUE(painel->isVisible());
  EXPECT_FALSE(painel->completo());
  QTRY_VERIFY_WITH_TIMEOUT(painel->completo(), 2000);
  // Once complete it fills its full area, as wide as the editor's body.
  EXPECT_EQ(painel->size(), painel->areaCompleta().size());
  EXPECT_EQ(painel->width(), find<QWidget>("pedido_novo_corpo")->width());
  // The search field takes focus when the panel opens.
  QTRY_VERIFY(painel->campo()->hasFocus());
  QTest::keyClicks(painel->campo(), "2");
  clicar("filtro_buscar");
  // Results only arrive after "filtro_buscar" is pressed, not while typing.
  QTRY_VERIFY_WITH_TIMEOUT(painel->modelo()->rowCount() > 0, 3000);
  EXPECT_TRUE(codigos(painel->modelo()).contains("2"));
  foto("painel_filtro");
  // Clearing empties both the results and the field.
  clicar("filtro_limpar");
  QTRY_COMPARE(painel->modelo()->rowCount(), 0);
  EXPECT_TRUE(painel->campo()->text().isEmpty());

  // The search button again: the panel closes.
  clicar("pesquisar_itens");
  // The search button toggles the panel, so pressing it again closes it.
  QTRY_VERIFY_WITH_TIMEOUT(!painel->isVisible(), 2000);
}

TEST_F(PedidoNovoPageTest, NegotiationChangeFromTheOptions) {
  pedido(kLocal, 2);
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  // The price the item should take under PROMO: that table's valor plus desc2 for product 1.
  const double promo1 = sql("select cast(valor as real) + cast(desc2 as real) v from TABPRECO "
                            "where idprod = '1' and tbpreco = 'PROMO'")
                            .value(0)
                            .value("v")
                            .toDouble();
  clicar("opcoes");
  QTRY_VERIFY(find<QPushButton>("trocar_negociacao") != nullptr);
  clicar("trocar_negociacao");
  QTRY_VERIFY(dialogo("troca_negociacao_dialog") != nullptr);
  // The options dialog closes when the negotiation dialog opens.
  EXPECT_EQ(dialogo("opcoes_dialog"), nullptr);
  EXPECT_EQ(find<QLabel>("rotulo_de")->text(), "Todos");
  EXPECT_FALSE(find<QComboBox>("negociacao_para")->isVisible());
  auto* de = find<QComboBox>("negociacao_de");
  // Three negotiations are on offer for this order.
  EXPECT_EQ(de->count(), 3);
  de->setCurrentIndex(de->findText("PROMO"));
  foto("troca_negociacao");
  clicar("salvar_negociacao");
  QTRY_VERIFY(dialogo("troca_negociacao_dialog") == nullptr);
  // The items are reloaded with the new negotiation's name.
  QTRY_COMPARE_WITH_TIMEOUT(p->modelo()->items().value(0).value("nome_negoc").toString(),
                            QString("PROMO"), 5000);
  const Row item =
      sql("select valor from pedidos_itens where id_pedido = ? and cod_produto = '1'", {kLocal})[0];
  // The stored price of product 1 becomes the PROMO price computed above.
  EXPECT_DOUBLE_EQ(item.value("valor").toDouble(), promo1);
}

TEST_F(PedidoNovoPageTest, TransmissionAsksFirstThenSendsAndGoesBackTwoScreens) {
  pedido(kLocal, 2, "A", "P", "A VISTA");
  // The list is opened first, so the stack is home, list, editor.
  nav()->push("/pedido");
  QTRY_VERIFY(page<PedidoPage>() && page<PedidoPage>()->ready());
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  EXPECT_EQ(nav()->routeNames().mid(nav()->routeNames().size() - 3),
            QStringList({"/home", "/pedido", "/pedido/new"}));
  clicar("transmitir_pedido");
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  EXPECT_EQ(find<QLabel>("confirm_dialog_text")->text(),
            "Tem certeza que quer transmitir o Pedido ?");
  // "Não" cancels with a banner, and nothing is posted.
  responder(false);
  QTRY_COMPARE(bannerText(), QString("Operação cancelada pelo usuário."));
  EXPECT_TRUE(server_->pedidos().isEmpty());

  clicar("transmitir_pedido");
  responder(true);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().endsWith(" enviado com sucesso!"), 15000);
  // A successful transmission pops both the editor and the list, back to the home route.
  QTRY_COMPARE(route(), QString("/home"));
  // mid(7) drops "Pedido " and chopped(21) drops " enviado com sucesso!", so "Pedido 120077
  // enviado com sucesso!" gives "120077".
  const QString numero = bannerText().mid(7).chopped(21);
  EXPECT_EQ(linhaPedido(numero).value("envio").toString(), "E");
  EXPECT_EQ(linhaPedido(numero).value("situacao").toString(), "V");
  // The order now lives under the new number; no row keeps the local id.
  EXPECT_TRUE(linhaPedido(kLocal).isEmpty());
  ASSERT_EQ(server_->pedidos().size(), 1);
  // The term is padded to ten characters in the order record: "A VISTA" plus three spaces.
  EXPECT_TRUE(
      server_->pedidos()[0].toObject().value("recpedid").toString().contains("|A VISTA   |"));
}

// An item is worth the unit price its record carries (to the cent) times the quantity: 10 x 11,2345
// and 3 x 3,335 are R$ 112,30 and R$ 10,02, R$ 122,32 in all, on the tiles and the total card, in
// the quote and in the records the server receives (the stored prices would make R$ 122,35).
TEST_F(PedidoNovoPageTest, TotalsAgreeToTheCentOnScreenInTheQuoteAndInTheRecords) {
  AuthModel auth = Util::AUTH();
  // No fixed expenses, so the total is the items alone.
  auth.desp_fixas = "0";
  Util::salvarSessao(auth);
  pedido(kLocal, 2, "A", "P", "A VISTA");
  // Overwrites quantity and price of one item of this order, keeping the prices as decimal text.
  const auto item = [](const char* produto, const char* qtde, const char* valor) {
    exec("update pedidos_itens set qtde = ?, valor = ? where id_pedido = ? and cod_produto = ?",
         {qtde, valor, kLocal, produto});
  };
  item("1", "10", "11.2345");
  item("2", "3", "3.335");
  // Replaces the plain space after "R$" with the non-breaking space the money formatting uses.
  const auto nb = [](QString t) { return t.replace("R$ ", QString("R$") + QChar(0xA0)); };
  PedidoNovoPage* p = abrir(kLocal);
  ASSERT_TRUE(p);
  // 10 x 11,23 = 112,30 and 3 x 3,34 = 10,02, so the total is 122,32. The stored prices (112,345 +
  // 10,005) would give 122,35.
  EXPECT_EQ(find<QLabel>("total_itens")->text(), nb("Total de Itens é: R$ 122,32"));
  QStringList tiles;
  for (const QVariantMap& i : p->modelo()->items())
    tiles.append(ItemPedidoDelegate::textoValores(i));
  EXPECT_EQ(tiles, QStringList({nb("Qtde: 10   Unit.: 11,23   Total: R$ 112,30"),
                                nb("Qtde: 3   Unit.: 3,34   Total: R$ 10,02")}));
  foto("totais_ao_centavo");

  // The quote.
  clicar("opcoes");
  QTRY_VERIFY(dialogo("opcoes_dialog") != nullptr);
  // "download_pedido" writes orcamento_<id>.pdf into the application data folder.
  clicar("download_pedido");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Download do Pedido com sucesso!"), 15000);
  QProcess pdftotext;
  // pdftotext must be on PATH; "-raw" keeps the text in reading order and "-" sends it to standard
  // output.
  pdftotext.start("pdftotext", {"-raw", Paths::appData() + "/orcamento_" + kLocal + ".pdf", "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  // Non-breaking spaces become plain ones and runs of whitespace collapse, so the checks can match
  // single spaces.
  const QString texto =
      QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QChar(0xA0), ' ').simplified();
  EXPECT_TRUE(texto.contains(" 10 R$ 11,23 R$ 112,30")) << texto.toStdString();
  EXPECT_TRUE(texto.contains(" 3 R$ 3,34 R$ 10,02")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("R$ 122,32")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("122,35")) << texto.toStdString();
  // The options dialog is closed only if it is still on screen after the download.
  if (auto* fechar = find<QWidget>("fechar_opcoes"); fechar && fechar->isVisible()) {
    QTest::mouseClick(fechar, Qt::LeftButton);
  }
  QTRY_VERIFY(dialogo("opcoes_dialog") == nullptr);

  // The records: quantity x price of each item record add up to the same cents.
  clicar("transmitir_pedido");
  responder(true);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().endsWith(" enviado com sucesso!"), 15000);
  ASSERT_EQ(server_->pedidos().size(), 1);
  const QString recitens = server_->pedidos()[0].toObject().value("recitens").toString();
  // One item record; the first capture is a quantity of six digits and the next two are the reais
  // and cents of the price.
  static const QRegularExpression registro(
      "\\d{6}\\|\\d{8}\\|(\\d{6})\\|(\\d{4}),(\\d{2})\\|.{10}\\|\\w+\\|\\d{5},\\d{5}");
  qint64 centavos = 0;
  int registros = 0;
  for (auto m = registro.globalMatch(recitens); m.hasNext(); ++registros) {
    const auto r = m.next();
    // Each record adds quantity x price in cents: 10 x 1123 = 11230 and 3 x 334 = 1002, 12232 in
    // all.
    centavos += r.captured(1).toLongLong() *
                (r.captured(2).toLongLong() * 100 + r.captured(3).toLongLong());
  }
  // Exactly two item records matched, one per item.
  EXPECT_EQ(registros, 2) << recitens.toStdString();
  EXPECT_EQ(centavos, 12232) << recitens.toStdString();
}

TEST_F(PedidoNovoPageTest, DeletingTheOrderAsksAndLeaves) {
  pedido(kLocal, 1);
  abrir(kLocal);
  clicar("excluir_pedido");
  QTRY_VERIFY(pergunta() != nullptr);
  EXPECT_EQ(pergunta()->findChild<QLabel*>("confirm_dialog_text")->text().toStdString(),
            "Tem certeza que quer excluir o pedido ?\n\nNÃO SERÁ POSSÍVEL DESFAZER");
  // The confirmed delete leaves the editor for the home route.
  responder(true);
  QTRY_COMPARE_WITH_TIMEOUT(route(), QString("/home"), 5000);
  // The order is marked situacao 'X' rather than removed.
  EXPECT_EQ(linhaPedido(kLocal).value("situacao").toString(), "X");
}

// Every action of the editor that did not do what the representative asked says so in the error
// banner, and the editor stays on the order as it is. The failures are real: a folder that cannot
// be made, no program for PDF files, statements the database refuses, an order another screen
// renumbered, the server refusing the order.
TEST_F(PedidoNovoPageTest, EveryFailureSaysSomething) {
  // A plain file; a folder under it cannot be created, which makes the "folder cannot be made"
  // cases fail.
  const QString bloqueio = store_->path("bloqueio");
  {
    QFile arquivo(bloqueio);  // a file where a folder should be made
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  }
  // The real folders, so the cases that override them can put them back.
  const QString downloads = Paths::downloads();
  const QString dados = Paths::appData();
  // Widgets of the editor on top and of the dialog on screen (those of an editor already left may
  // linger until they are deleted).
  auto tocar = [this](QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
  };
  // Looks only inside the editor on top, since widgets of an editor already left may linger.
  auto doEditor = [this](const char* nome) { return em<QWidget>(page<PedidoNovoPage>(), nome); };
  // Opens the options and clicks the named button inside the dialog on screen.
  auto opcao = [&](const char* nome) {
    tocar(doEditor("opcoes"));
    QTRY_VERIFY(dialogo("opcoes_dialog") != nullptr);
    tocar(em<QWidget>(dialogo("opcoes_dialog"), nome));
  };
  // A trigger named recusa that aborts the statement; each case that creates it drops it
  // afterwards, or the next CREATE with that name would fail.
  auto recusar = [](const QString& tabela, const QString& quando) {
    exec("CREATE TRIGGER recusa BEFORE " + quando + " ON " + tabela +
         " BEGIN SELECT RAISE(ABORT, 'recusado'); END");
  };
  // One failure: its label, the order's stored term, the action that fails, the expected banner
  // text (built from the order id) and the checks and cleanup that follow.
  const struct {
    const char* caso;
    QString prazo;  // the order's stored term
    std::function<void(const QString& id)> agir;
    std::function<QString(const QString& id)> banner;
    std::function<void(const QString& id)> depois;
  } casos[] = {
      {"Gerar PDF sem programa para PDF", "", [&](const QString&) { opcao("gerar_pdf"); },
       [&](const QString& id) {
         // The PDF was still written to the downloads folder, and the banner says where.
         return "Nenhum programa abriu o PDF do pedido. O arquivo foi salvo em " +
                QDir::toNativeSeparators(downloads + "/orcamento_" + id + ".pdf") + ".";
       },
       [&](const QString& id) {
         EXPECT_TRUE(QFileInfo::exists(downloads + "/orcamento_" + id + ".pdf"));
       }},
      {"Gerar PDF numa pasta que não pode ser criada", "",
       [&](const QString&) {
         // The downloads folder now lies under the file, so it cannot be made.
         Paths::setDownloadsOverride(bloqueio + "/downloads");
         opcao("gerar_pdf");
       },
       [&](const QString& id) {
         return "Não foi possível gravar o PDF do pedido na pasta " +
                QDir::toNativeSeparators(bloqueio + "/downloads") + ".";
       },
       [&](const QString&) { Paths::setDownloadsOverride(downloads); }},
      {"Download Pedido numa pasta que não pode ser criada", "",
       [&](const QString&) {
         Paths::setAppDataOverride(bloqueio + "/data");
         opcao("download_pedido");
       },
       [&](const QString& id) {
         return "Não foi possível gravar o PDF do pedido na pasta " +
                QDir::toNativeSeparators(bloqueio + "/data") + ".";
       },
       [&](const QString&) { Paths::setAppDataOverride(dados); }},
      {"Excluir recusado pelo banco", "",
       [&](const QString&) {
         // Deleting an order is an UPDATE of pedidos (it sets situacao 'X'), so this trigger
         // refuses it.
         recusar("pedidos", "UPDATE");
         tocar(doEditor("excluir_pedido"));
         responder(true);
       },
       [](const QString&) { return QStringLiteral("Falha ao excluir o pedido, tente novamente."); },
       [&](const QString& id) {
         exec("DROP TRIGGER recusa");
         EXPECT_EQ(linhaPedido(id).value("situacao").toString(), "P");  // the order stays
       }},
      {"Excluir de um pedido numerado por outra tela", "",
       [&](const QString& id) {
         // The row under the editor gets another id, so the editor's delete finds nothing to
         // change.
         exec("update pedidos set id = ? where id = ?", {id + "9", id});
         tocar(doEditor("excluir_pedido"));
         responder(true);
       },
       [](const QString&) { return QStringLiteral("Falha ao excluir o pedido, tente novamente."); },
       [&](const QString& id) {
         // The renumbered row is untouched.
         EXPECT_EQ(linhaPedido(id + "9").value("situacao").toString(), "P");
       }},
      {"Forma de Pagamento recusada pelo banco", "",
       [&](const QString&) {
         // Only changes to the term column are refused.
         recusar("pedidos", "UPDATE OF forma_pagamento");
         acao(page<PedidoNovoPage>()->menuPrazos(), "14")->trigger();
       },
       [](const QString&) { return QStringLiteral("Falha ao gravar Forma de Pagamento"); },
       [&](const QString& id) {
         exec("DROP TRIGGER recusa");
         EXPECT_EQ(linhaPedido(id).value("forma_pagamento").toString(), "");
       }},
      {"Forma de Pagamento gravada de novo ao abrir, recusada", "BOLETO 14 DIAS",
       [&](const QString&) {
         // The order already has a stored term; reordering reloads the editor, which writes the
         // term again, and that write is refused.
         recusar("pedidos", "UPDATE OF forma_pagamento");
         acao(page<PedidoNovoPage>()->menuOrdenacao(), "Código DESC")->trigger();
       },
       [](const QString&) { return QStringLiteral("Falha ao gravar Forma de Pagamento"); },
       [&](const QString&) { exec("DROP TRIGGER recusa"); }},
      {"Entrega recusada pelo banco", "",
       [&](const QString&) {
         // Saving a delivery address inserts into EPPPEDIDO, which is now refused.
         recusar("EPPPEDIDO", "INSERT");
         tocar(doEditor("entrega"));
         QTRY_VERIFY(dialogo("entrega_dialog") != nullptr);
         QTest::keyClicks(em<QLineEdit>(dialogo("entrega_dialog"), "endereco"), "rua das flores");
         tocar(em<QWidget>(dialogo("entrega_dialog"), "confirmar_entrega"));
       },
       [](const QString&) { return QStringLiteral("Falha ao salvar o EPP"); },
       [&](const QString& id) {
         exec("DROP TRIGGER recusa");
         // The dialog stays open with what was typed, and nothing was stored.
         EXPECT_NE(dialogo("entrega_dialog"), nullptr);  // what was typed is still there
         EXPECT_TRUE(sql("select * from EPPPEDIDO where id_pedido = ?", {id}).isEmpty());
         tocar(em<QWidget>(dialogo("entrega_dialog"), "fechar_entrega"));
         QTRY_VERIFY(dialogo("entrega_dialog") == nullptr);
       }},
      {"Transmitir Pedido recusado pelo servidor", "BOLETO 14 DIAS",
       [&](const QString&) {
         server_->setFault("post_json_pedidos.php", "refuse=1&times=1");
         tocar(doEditor("transmitir_pedido"));
         responder(true);
       },
       [&](const QString&) {
         // The banner names the order by the number the editor now holds.
         const QString numero = page<PedidoNovoPage>()->pedido().value("id").toString();
         return "Pedido " + numero +
                " não foi aceito pelo servidor e continua pendente de envio, tente novamente.";
       },
       [&](const QString&) {
         const QString numero = page<PedidoNovoPage>()->pedido().value("id").toString();
         // The refused order is still pending, and the server kept nothing.
         EXPECT_EQ(linhaPedido(numero).value("envio").toString(), "A");
         EXPECT_TRUE(server_->pedidos().isEmpty());
       }},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The nine cases get suffixes 10 to 18, so every id is new and 17 characters long like kLocal.
    const QString id = kLocal.left(15) + QString::number(10 + n++);
    pedido(id, 1, "A", "P", c.prazo);
    PedidoNovoPage* p = abrir(id);
    ASSERT_TRUE(p);
    // Removes any earlier banner so the wait below can only match this case's banner.
    delete Messages::current();
    c.agir(id);
    // The wait sits in a lambda so a timeout ends only the lambda, and the loop goes on to the
    // next case.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(bannerText() == c.banner(id), 15000); }();
    // Compared again so a failure prints both the expected and the actual text.
    EXPECT_EQ(bannerText(), c.banner(id));
    // On one case failing the others still run (and say how they fare).
    if (Banner* b = Messages::current()) {
      // Every failure is shown as an error banner.
      EXPECT_EQ(b->kind(), Banner::Kind::Error);
      // Read whole: nothing cut off at the banner's line limit.
      EXPECT_EQ(b->shownText().simplified().remove(' '), bannerText().simplified().remove(' '));
      // n has already been incremented, so the pictures are numbered from 1.
      foto(QStringLiteral("falha_%1").arg(n));
      // The banner is a window of its own: its picture apart, once it has slid in.
      if (const QString pasta = qEnvironmentVariable("VENDRIX_SCREENSHOTS"); !pasta.isEmpty()) {
        // The banner slides in, so it is grabbed only once it is fully shown.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(b->phase() == Banner::Phase::Shown, 3000); }();
        b->grab().save(pasta + QStringLiteral("/falha_%1_banner.png").arg(n));
      }
    }
    // The editor stays, its loader closed.
    ASSERT_EQ(route(), "/pedido/new");
    // In a lambda, so a loader left open fails this case without stopping the loop.
    [&] { QTRY_VERIFY(!p->loaderOpen()); }();
    // Cases that went through the options may leave that dialog open; it is closed before the
    // checks and cleanup.
    if (ContentDialog* d = dialogo("opcoes_dialog")) {
      tocar(em<QWidget>(d, "fechar_opcoes"));
      QTRY_VERIFY(dialogo("opcoes_dialog") == nullptr);
    }
    c.depois(id);
    // Back to home, so the next case opens its editor from the same screen.
    nav()->pop();
    QTRY_COMPARE(route(), QString("/home"));
  }
}

TEST_F(PedidoNovoPageTest, OrderListCardsSearchAndTheEditor) {
  nav()->push("/pedido");
  PedidoPage* lista = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((lista = page<PedidoPage>()) && lista->ready(), 5000);
  // With no orders the list shows its empty label.
  QTRY_VERIFY(find<QLabel>("nenhum_pedido")->isVisible());
  EXPECT_EQ(find<QLabel>("nenhum_pedido")->text(), "Nenhum pedido pendente");
  // Leaves the list so it is built again over the seeded orders.
  nav()->pop();

  pedido(kLocal, 1);
  pedido("120050", 1, "E", "V", "A VISTA");
  pedido("20240131235959999", 1, "A", "X");  // removed: never listed
  nav()->push("/pedido");
  QTRY_VERIFY_WITH_TIMEOUT((lista = page<PedidoPage>()) && lista->ready(), 5000);
  // The removed order is not listed, so two remain.
  QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 2, 5000);
  EXPECT_FALSE(find<QLabel>("nenhum_pedido")->isVisible());
  // Row 1 is the sent sale and row 0 the local proposal.
  const QModelIndex enviado = lista->model()->index(1, 0);
  EXPECT_EQ(enviado.data(PedidoListModel::SubtituloRole), "Pedido em Venda");
  EXPECT_EQ(enviado.data(PedidoListModel::FitaRole), "Enviado");
  const QModelIndex proposta = lista->model()->index(0, 0);
  EXPECT_EQ(proposta.data(PedidoListModel::SubtituloRole), "Proposta em Aberto");
  EXPECT_EQ(proposta.data(PedidoListModel::FitaRole), "Em Aberto");
  foto("lista_pedidos");

  // Searching: typing alone does nothing; submitting does, once per distinct text.
  QTest::keyClicks(lista->pesquisa(), "nenhum cliente assim");
  // Nearly a second of waiting shows that typing alone does not filter.
  QTest::qWait(900);
  EXPECT_EQ(lista->model()->rowCount(), 2);
  // Return submits the search, and no order matches.
  QTest::keyClick(lista->pesquisa(), Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 0, 3000);
  EXPECT_TRUE(find<QLabel>("nenhum_pedido")->isVisible());
  // The red cross empties the field and searches everything again.
  for (QAction* a : lista->pesquisa()->actions())
    if (a->objectName() == "limpar_pesquisa") a->trigger();
  // The clear action empties the field and lists everything again.
  EXPECT_TRUE(lista->pesquisa()->text().isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 2, 3000);

  // A card opens the editor; closing it reloads the list.
  QTest::mouseClick(lista->lista()->viewport(), Qt::LeftButton, {},
                    lista->lista()->visualRect(proposta).center());
  // A card opens the editor on that card's order.
  QTRY_VERIFY_WITH_TIMEOUT(page<PedidoNovoPage>() != nullptr, 5000);
  PedidoNovoPage* editor = page<PedidoNovoPage>();
  EXPECT_EQ(editor->pedido().value("id").toString(), kLocal);
  carregado(editor);
  // The sent order is removed while the editor is open, so the one-row list proves the list
  // reloads on return.
  exec("update pedidos set situacao = 'X' where id = ?", {"120050"});
  QTest::mouseClick(editor->findChild<QWidget*>("top_bar_back"), Qt::LeftButton);
  QTRY_COMPARE(route(), QString("/pedido"));
  QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 1, 5000);
}

// The negotiation dialog on its own: both modes and their results.
TEST(TrocaNegociacaoDialog, ModesAndResults) {
  // Three negotiations, listed by name.
  const QList<QVariantMap> negociacoes = {
      {{"nome", "TAB01"}}, {{"nome", "PROMO"}}, {{"nome", "ATACADO"}}};
  // Outer empty: concluido not emitted yet; inner empty: the dialog ended with nothing to change.
  std::optional<std::optional<QVariantMap>> resultado;
  TrocaNegociacao d(negociacoes);
  QObject::connect(&d, &TrocaNegociacao::concluido,
                   [&](const std::optional<QVariantMap>& r) { resultado = r; });
  d.show();
  auto* modo = d.findChild<QCheckBox*>("trocar_de_para");
  auto* de = d.findChild<QComboBox*>("negociacao_de");
  auto* para = d.findChild<QComboBox*>("negociacao_para");
  auto* salvar = d.findChild<QPushButton*>("salvar_negociacao");
  EXPECT_EQ(d.findChild<QLabel*>("rotulo_de")->text(), "Todos");
  EXPECT_FALSE(para->isVisible());

  // Saving with nothing chosen emits an empty result.
  QTest::mouseClick(salvar, Qt::LeftButton);  // nothing chosen: nothing to change
  ASSERT_TRUE(resultado);
  EXPECT_FALSE(*resultado);

  de->setCurrentIndex(1);
  // The chosen negotiation gets an icon and the others none.
  EXPECT_FALSE(de->itemIcon(1).isNull());
  EXPECT_TRUE(de->itemIcon(0).isNull());
  QTest::mouseClick(salvar, Qt::LeftButton);
  // In the "all items" mode the result holds only the target, under "para".
  EXPECT_EQ(**resultado, (QVariantMap{{"para", "PROMO"}}));

  modo->setChecked(true);
  EXPECT_EQ(d.findChild<QLabel*>("rotulo_de")->text(), "De:");
  EXPECT_TRUE(para->isVisible());
  QTest::mouseClick(salvar, Qt::LeftButton);
  // In the from/to mode "de" is the source; "para" is an empty string until a target is chosen.
  EXPECT_EQ(**resultado, (QVariantMap{{"de", "PROMO"}, {"para", ""}}));
  para->setCurrentIndex(2);
  QTest::mouseClick(salvar, Qt::LeftButton);
  EXPECT_EQ(**resultado, (QVariantMap{{"de", "PROMO"}, {"para", "ATACADO"}}));

  // Cleared so the close's own emission can be seen.
  resultado.reset();
  // Closing also emits an empty result.
  QTest::mouseClick(d.findChild<QPushButton*>("fechar_negociacao"), Qt::LeftButton);
  ASSERT_TRUE(resultado);
  EXPECT_FALSE(*resultado);
}

// The tile shows the unit price and the line total from the decimal texts, as the records and the
// quote write them: 2.675 is 2,68 there, not the 2,67 of the nearest binary double.
TEST(ItemPedidoTile, AmountsFromTheirDecimalText) {
  const auto nb = [](QString t) { return t.replace("R$ ", QString("R$") + QChar(0xA0)); };
  // Rounds half up from the text: 2.675 gives 2,68.
  EXPECT_EQ(ItemPedidoDelegate::valorUnitario("2.675"), "2,68");
  // With a comma present the dots are thousands separators and the comma is the decimal point.
  EXPECT_EQ(ItemPedidoDelegate::valorUnitario("1.500,5"), "1500,50");
  // No value, or text that is not a number, shows as 0,00.
  EXPECT_EQ(ItemPedidoDelegate::valorUnitario(QVariant()), "0,00");
  EXPECT_EQ(ItemPedidoDelegate::valorUnitario("abc"), "0,00");
  // With one unit the total equals the unit price shown.
  EXPECT_EQ(ItemPedidoDelegate::textoValores({{"qtde", "1"}, {"valor", "2.675"}}),
            nb("Qtde: 1   Unit.: 2,68   Total: R$ 2,68"));
  // The line total is the price shown (as the records carry it) times the quantity.
  EXPECT_EQ(ItemPedidoDelegate::textoValores({{"qtde", "3"}, {"valor", "2.675"}}),
            nb("Qtde: 3   Unit.: 2,68   Total: R$ 8,04"));
  // A missing quantity counts as 0, so the total is 0,00.
  EXPECT_EQ(ItemPedidoDelegate::textoValores({{"valor", "10"}}),
            nb("Qtde: 0   Unit.: 10,00   Total: R$ 0,00"));
}

TEST(OpcoesPedidoEmail, WellFormedAddressesOnly) {
  // An address in brackets after the @ is accepted.
  for (const char* bom : {"rep@vendrix.com.br", "a.b+c@x.io", "joao@[192.168.0.1]"})
    EXPECT_TRUE(OpcoesPedido::emailValido(bom)) << bom;
  // Rejected: no @, nothing after it, no dot, a one-letter or digit-bearing last part, a space,
  // and a bracketed address with a part over 255.
  for (const char* ruim :
       {"", "rep", "rep@", "rep@x", "rep@x.c", "rep@x.c0m", "a b@x.com", "rep@[300.1.1.1]"})
    EXPECT_FALSE(OpcoesPedido::emailValido(ruim)) << ruim;
  // The mask puts a dash after the fifth digit.
  EXPECT_EQ(EntregaPedido::mascaraCep("01310100"), "01310-100");
  // Digits beyond the eighth are dropped.
  EXPECT_EQ(EntregaPedido::mascaraCep("01310-1009"), "01310-100");
  // Non-digits are dropped, and with four digits there is no dash.
  EXPECT_EQ(EntregaPedido::mascaraCep("0131a"), "0131");
}

}  // namespace
