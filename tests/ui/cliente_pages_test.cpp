#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/banner.h"
#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/loader.h"
#include "framework/messages.h"
#include "framework/navigator.h"
#include "pages/clientes/cliente_detail.h"
#include "pages/clientes/cliente_detail_router.h"
#include "pages/clientes/cliente_page.h"
#include "pages/clientes/cliente_router.h"
#include "pages/clientes/widgets/cliente_card.h"
#include "pages/clientes/widgets/cliente_tile.h"
#include "pages/clientes/widgets/titulos_cliente_model.h"
#include "pages/clientes/widgets/titulos_cliente_table.h"
#include "state/row_table_model.h"
#include "support/demo_import.h"
#include "support/demo_server.h"
#include "support/gtest_qtest.h"
#include "support/temp_store.h"
#include "support/ui_fixture.h"
#include "support/with_demo_server.h"
#include "util/clock.h"
#include "widgets/row_list_view.h"

namespace {

// The customer screens in a window of the test, on a navigator holding them, over a database
// filled by the data import from the stand-in server. "/pedido" stands for the order list that
// hosts the list in a dialog, "/pedido/new" for the order editor (recording its argument).
class ClientePagesTest : public WithDemoServer<::testing::Test> {
 protected:
  void SetUp() override {
    prepareUi();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    store_ = std::make_unique<TempStore>();
    AuthModel auth;
    auth.email = QStringLiteral("rep@vendrix.test");
    Util::setAUTH(auth);
    const HomeState importado = importarDadosDemo(*server_);
    ASSERT_NE(importado.status, HomeStatus::error);
    Clock::setSourceForTests([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    abrirJanela(QSize(1280, 720), true);
  }

  void TearDown() override {
    delete Messages::current();
    window_.reset();
    QApplication::processEvents();
    Clock::setSourceForTests(nullptr);
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
    store_.reset();
  }

  void abrirJanela(QSize size, bool comEditor) {
    window_ = std::make_unique<QWidget>();
    window_->resize(size);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator(nullptr, window_.get());
    nav_->setTransitionMs(0);
    layout->addWidget(nav_);
    QMap<QString, RouteFactory> rotas{
        {"/base", [](const RouteContext&) { return new QWidget; }},
        {"/cliente", &ClienteRouter::page},
        {"/cliente/detail", &ClienteDetailRouter::page},
        {"/pedido", [](const RouteContext&) { return new QWidget; }},
    };
    if (comEditor) {
      rotas.insert("/pedido/new", [this](const RouteContext& c) {
        editor_.append(c.arguments.toMap());
        return new QLabel("editor");
      });
    }
    nav_->setRoutes(rotas);
    nav_->push("/base");
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  template <class T>
  T* find(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  template <class T>
  T* atual() const {
    auto* p = qobject_cast<T*>(nav_->currentPage());
    return p && p->ready() ? p : nullptr;
  }
  QString banner() const {
    Banner* b = Messages::current();
    return b ? b->text() : QString();
  }
  static Row linha(const QString& sql, const QVariantList& args = {}) {
    return QCoro::waitFor(DatabaseHelper::instance().queryFirstSelect(sql, args));
  }
  static int contar(const QString& sql, const QVariantList& args = {}) {
    return linha(sql, args).value("n").toInt();
  }
  static void inserir(const QString& tabela, const Row& row) {
    QCoro::waitFor(DatabaseHelper::instance().insert(tabela, row));
  }

  // Opens the list as the home menu does and waits for its rows.
  ClientePage* abrirLista(const QVariant& argumento = false) {
    nav_->push("/cliente", argumento);
    ClientePage* page = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((page = atual<ClientePage>()) != nullptr, 5000); }();
    if (page) esperarCarga(page);
    return page;
  }
  static void esperarCarga(ClientePage* page) {
    QTRY_VERIFY_WITH_TIMEOUT(
        page->controller().state().status == ClienteStateStatus::loaded && !page->loaderOpen(),
        5000);
  }
  // Taps the tile of `row`.
  static void tocar(RowListView* lista, int row) {
    lista->scrollTo(lista->model()->index(row, 0));
    const QRect r = lista->visualRect(lista->model()->index(row, 0));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
  }
  static int linhaDe(ClientePage* page, const QString& codcli) {
    const RowTable& rows = page->modelo()->rows();
    for (qsizetype r = 0; r < rows.size(); ++r)
      if (rows.text(r, "CODCLI") == codcli) return int(r);
    return -1;
  }
  // Opens the detail of `codcli` from the list (browse mode unless `pedido`).
  ClienteDetail* abrirDetalhe(const QString& codcli) {
    ClientePage* page = abrirLista(false);
    if (!page) return nullptr;
    tocar(page->lista(), linhaDe(page, codcli));
    ClienteDetail* d = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((d = atual<ClienteDetail>()) != nullptr, 5000); }();
    return d;
  }
  static void esperarCheck(ClienteDetail* d) {
    QTRY_VERIFY_WITH_TIMEOUT(d->controller().state().errors.has_value() && !d->loaderOpen(), 5000);
  }

  std::unique_ptr<TempStore> store_;
  std::unique_ptr<QWidget> window_;
  Navigator* nav_ = nullptr;
  QList<QVariantMap> editor_;
};

TEST_F(ClientePagesTest, ListShowsEveryCustomerAndSearchesOnlyWhenAsked) {
  ClientePage* page = abrirLista(false);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->isPedido());
  EXPECT_EQ(find<QLabel>("top_bar_title")->text(), "Lista Cliente");
  RowListView* lista = page->lista();
  EXPECT_EQ(page->modelo()->rowCount(), 300);

  // Tiles: the document in display form over the title-cased name, on alternating backgrounds.
  const QImage tela = lista->viewport()->grab().toImage();
  const QRect r0 = lista->visualRect(page->modelo()->index(0, 0));
  const QRect r1 = lista->visualRect(page->modelo()->index(1, 0));
  EXPECT_EQ(r0.height(), r1.height());
  EXPECT_EQ(tela.pixelColor(2, r0.center().y()), QColor(Qt::white));
  EXPECT_EQ(tela.pixelColor(2, r1.center().y()), TileDelegate::background(1));
  EXPECT_NE(TileDelegate::background(1), QColor(Qt::white));
  // Only the tiles on screen exist as painted rows: no widget per customer.
  EXPECT_LT(lista->findChildren<QWidget*>().size(), 10);

  QLineEdit* campo = page->campoPesquisa();
  EXPECT_EQ(campo->placeholderText(), "Pesquise pelo nome, CNPJ/CPF ou código");
  // A 61st character cannot be typed.
  QTest::keyClicks(campo, QString(61, 'x'));
  EXPECT_EQ(campo->text().size(), 60);

  // Typing alone searches nothing.
  campo->clear();
  QSignalSpy estados(&page->controller(), &ControllerBase::stateChanged);
  QTest::keyClicks(campo, "mercado");
  EXPECT_FALSE(estados.wait(1200));
  EXPECT_EQ(page->modelo()->rowCount(), 300);

  const int mercados = contar(
      "select count(*) n from CLIENTES where CODCLI like ?1 or nome like ?1 or cpf_cnpj like ?1",
      {"%mercado%"});
  ASSERT_GT(mercados, 0);
  // Enter searches.
  QTest::keyClick(campo, Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(page->modelo()->rowCount(), mercados, 5000);
  esperarCarga(page);

  // The magnifier searches the box's text.
  campo->setText("Zé");
  QTest::mouseClick(find<QToolButton>("buscar_cliente"), Qt::LeftButton);
  const int zes = contar("select count(*) n from CLIENTES where nome like '%Zé%'");
  ASSERT_GT(zes, 0);
  QTRY_COMPARE_WITH_TIMEOUT(page->modelo()->rowCount(), zes, 5000);
  for (int i = 0; i < page->modelo()->rowCount(); ++i)
    EXPECT_TRUE(page->modelo()->rows().text(i, "nome").contains("zé", Qt::CaseInsensitive))
        << page->modelo()->rows().text(i, "nome").toStdString();
  esperarCarga(page);

  // "Limpar" empties the box and lists everyone again.
  auto* limpar = find<QToolButton>("limpar_pesquisa");
  EXPECT_EQ(limpar->toolTip(), "Limpar");
  QTest::mouseClick(limpar, Qt::LeftButton);
  EXPECT_TRUE(campo->text().isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(page->modelo()->rowCount(), 300, 5000);
}

TEST_F(ClientePagesTest, HomeMenuOpensTheListInBrowseModeAndATileOpensTheDetail) {
  ClienteDetail* d = abrirDetalhe("8");
  ASSERT_TRUE(d);
  EXPECT_EQ(nav_->routeNames(), (QStringList{"/base", "/cliente", "/cliente/detail"}));
  EXPECT_EQ(d->cliente().value("CODCLI"), "8");
  EXPECT_EQ(d->cliente(), linha("select * from CLIENTES where CODCLI = '8'"));
  EXPECT_FALSE(d->isPedido());
  // Browse mode: no order button.
  EXPECT_EQ(find<QPushButton>("criar_pedido"), nullptr);
  esperarCheck(d);
  if (auto* motivos = find<ContentDialog>("motivo_negativa")) motivos->dismiss();
  QTest::mouseClick(d->findChild<QWidget*>("top_bar_back"), Qt::LeftButton);
  // The back arrow of the detail, then of the list.
  QTRY_COMPARE(nav_->currentRoute(), QString("/cliente"));
  QTest::mouseClick(atual<ClientePage>()->findChild<QWidget*>("top_bar_back"), Qt::LeftButton);
  QTRY_COMPARE(nav_->currentRoute(), QString("/base"));
}

TEST_F(ClientePagesTest, DetailOfACustomerWithoutPendingIssues) {
  inserir("CLIENTES", {{"CODCLI", "5001"},
                       {"cpf_cnpj", "12345678000195"},
                       {"nome", "MERCADO  boa VISTA ltda"},
                       {"endereco", "RUA DAS FLORES, 10"},
                       {"bairro", "CENTRO"},
                       {"CEP", "50000000"},
                       {"CIDADE", "RECIFE"},
                       {"valor", "2500,5"},
                       {"VLRPENDENTE", "1200.00"},
                       {"STATUS", "A"}});
  inserir("TITULOS", {{"CNPJ", "12345678000195"},
                      {"PEDIDO", "9100"},
                      {"PARCELA", "1/2"},
                      {"VENCIMENTO", "15122026"},
                      {"EMISSAO", "01112026"},
                      {"TOTAL", "1234,5"}});
  inserir("TITULOS", {{"CNPJ", "12345678000195"},
                      {"PEDIDO", "9100"},
                      {"PARCELA", "2/2"},
                      {"VENCIMENTO", "2026-01-15"},
                      {"EMISSAO", "ontem"},
                      {"TOTAL", "n/d"}});
  ClienteDetail* d = abrirDetalhe("5001");
  ASSERT_TRUE(d);
  ClienteCard* card = d->card();
  esperarCheck(d);
  EXPECT_TRUE(d->controller().state().errors->isEmpty());
  EXPECT_TRUE(card->ok());
  EXPECT_EQ(find<ContentDialog>("motivo_negativa"), nullptr);

  EXPECT_EQ(card->linha("codigo"), "Código: 5001");
  EXPECT_EQ(card->linha("documento"), "CPF/CNPJ: 12.345.678/0001-95");
  EXPECT_EQ(card->linha("nome"), "Nome: Mercado  Boa Vista Ltda");
  EXPECT_EQ(card->linha("endereco"), "Endereço: Rua Das Flores, 10 - Centro - 50000000 - Recife");
  EXPECT_EQ(card->linha("telefone"), "Telefone: ");
  EXPECT_EQ(card->linha("limite"), QStringLiteral("Limite de Crédito: R$\u00a02.500,50"));
  EXPECT_EQ(card->linha("saldo"), QStringLiteral("Saldo Disponível: R$\u00a01.200,00"));
  EXPECT_EQ(card->linha("situacao"), "Situação: Ativo");

  // The receivables: values that are not amounts or dates are shown as they came.
  TitulosClienteTable* tabela = d->tabela();
  ASSERT_TRUE(tabela->isVisible());
  TitulosClienteModel* m = d->titulos();
  QStringList cabecalhos;
  for (int c = 0; c < m->columnCount(); ++c)
    cabecalhos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(cabecalhos, (QStringList{"Cobrança", "Total", "Parcela", "Vencto", "Emissão"}));
  ASSERT_EQ(m->rowCount(), 2);
  auto celula = [m](int r, int c, int role = Qt::DisplayRole) { return m->index(r, c).data(role); };
  EXPECT_EQ(celula(0, 0).toString(), "9100");
  EXPECT_EQ(celula(0, 1).toString(), QStringLiteral("R$\u00a01.234,50"));
  EXPECT_EQ(celula(0, 3).toString(), "15/12/2026");
  EXPECT_EQ(celula(0, 4).toString(), "01/11/2026");
  EXPECT_EQ(celula(1, 1).toString(), "n/d");
  EXPECT_EQ(celula(1, 3).toString(), "2026-01-15");
  EXPECT_EQ(celula(1, 4).toString(), "ontem");
  EXPECT_EQ(celula(0, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(0xF4, 0x43, 0x36));
  EXPECT_EQ(celula(0, 3, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
  EXPECT_TRUE(celula(0, 3, Qt::FontRole).value<QFont>().bold());

  // Column spacing: the usual one on a wide window, 6 when the shorter side is under 600.
  EXPECT_EQ(tabela->espacoColunas(), TitulosClienteTable::kEspacoPadrao);
  const int larga = tabela->columnWidth(0);
  window_->resize(420, 800);
  QTRY_COMPARE(tabela->espacoColunas(), TitulosClienteTable::kEspacoEstreito);
  EXPECT_EQ(tabela->columnWidth(0),
            larga - TitulosClienteTable::kEspacoPadrao + TitulosClienteTable::kEspacoEstreito);

  // The colour legend closes with a tap outside it.
  QTest::mouseClick(find<QToolButton>("legenda_cores"), Qt::LeftButton);
  auto* legenda = find<ContentDialog>("legenda_dialog");
  ASSERT_TRUE(legenda);
  EXPECT_EQ(legenda->findChild<QLabel*>("content_dialog_title")->text(),
            "Cor de fundo do Cabeçalho");
  QStringList textos;
  for (auto* l : legenda->box()->findChildren<QLabel*>()) textos << l->text();
  EXPECT_TRUE(textos.contains("Cliente com Pendências"));
  EXPECT_TRUE(textos.contains("Cliente OK"));
  QTest::mouseClick(legenda, Qt::LeftButton, {}, QPoint(5, 5));
  QTRY_VERIFY(find<ContentDialog>("legenda_dialog") == nullptr);
}

TEST_F(ClientePagesTest, DetailOfABlockedCustomerListsTheReasonsUntilClosed) {
  inserir("CLIENTES", {{"CODCLI", "5002"},
                       {"cpf_cnpj", "98765432100"},
                       {"nome", "JOSE DA SILVA"},
                       {"VLRPENDENTE", "0,00"},
                       {"STATUS", "B"}});
  inserir("TITULOS", {{"CNPJ", "98765432100"},
                      {"PEDIDO", "9200"},
                      {"PARCELA", "1/1"},
                      {"VENCIMENTO", "14122026"},
                      {"EMISSAO", "01112026"},
                      {"TOTAL", "99.9"}});
  ClienteDetail* d = abrirDetalhe("5002");
  ASSERT_TRUE(d);
  esperarCheck(d);
  EXPECT_FALSE(d->card()->ok());
  EXPECT_EQ(d->card()->linha("situacao"), "Situação: Bloqueado");
  EXPECT_EQ(d->card()->linha("documento"), "CPF/CNPJ: 987.654.321-00");
  EXPECT_EQ(d->titulos()->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
            QColor(0xF4, 0x43, 0x36));  // due today: overdue

  auto* dialogo = find<ContentDialog>("motivo_negativa");
  ASSERT_TRUE(dialogo);
  EXPECT_EQ(dialogo->findChild<QLabel*>("content_dialog_title")->text(), "Motivo de Negativa");
  QStringList motivos;
  for (auto* l : dialogo->findChildren<QLabel*>("motivo")) motivos << l->text();
  EXPECT_EQ(motivos, (QStringList{QStringLiteral("Saldo indisponível: R$\u00a00,00"),
                                  "Cliente com Situação B = Bloqueado",
                                  QStringLiteral("Boleto Vencido: 9200 | 1/1 | 14/12/2026 | "
                                                 "R$\u00a099,90")}));
  EXPECT_TRUE(banner().isEmpty());
  // A tap outside does not close it; its button does.
  QTest::mouseClick(dialogo, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(dialogo, Qt::Key_Escape);
  EXPECT_NE(find<ContentDialog>("motivo_negativa"), nullptr);
  QTest::mouseClick(find<QPushButton>("fechar_motivos"), Qt::LeftButton);
  QTRY_VERIFY(find<ContentDialog>("motivo_negativa") == nullptr);
}

TEST_F(ClientePagesTest, OrderModeInsideAHostDialogStartsAnOrderAndOpensTheEditor) {
  // The order list's way: the page built with no argument, inside an overlay of its own screen.
  nav_->push("/pedido");
  QWidget* host = nav_->currentPage();
  auto* overlay = new QWidget(host);
  overlay->setGeometry(host->rect());
  auto* layout = new QVBoxLayout(overlay);
  auto* page = ClienteRouter::build(RouteContext{nullptr, nav_, QVariant()});
  layout->addWidget(page);
  overlay->show();
  QSignalSpy iniciado(page, &ClientePage::pedidoIniciado);
  QSignalSpy fechar(page, &ClientePage::fechar);
  EXPECT_TRUE(page->isPedido());
  QTRY_VERIFY_WITH_TIMEOUT(page->ready(), 5000);
  esperarCarga(page);
  EXPECT_EQ(page->modelo()->rowCount(), 300);

  const Row cliente = linha("select * from CLIENTES where CODCLI = '10'");
  tocar(page->lista(), linhaDe(page, "10"));
  ClienteDetail* d = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((d = atual<ClienteDetail>()) != nullptr, 5000);
  EXPECT_TRUE(d->isPedido());
  EXPECT_FALSE(overlay->isVisible());  // the host screen is under the detail
  esperarCheck(d);
  if (auto* motivos = find<ContentDialog>("motivo_negativa")) motivos->dismiss();

  auto* botao = find<QPushButton>("criar_pedido");
  ASSERT_TRUE(botao);
  EXPECT_EQ(botao->text(), "Analise o Cliente e prossiga\nClique aqui");
  // "Não" does nothing.
  QTest::mouseClick(botao, Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  EXPECT_EQ(find<QLabel>("confirm_dialog_title")->text(), "Criar Pedido");
  EXPECT_EQ(
      find<QLabel>("confirm_dialog_text")->text(),
      "Gostaria de criar pedido para este Cliente\n" + cliente.value("nome").toString() + "?");
  QTest::mouseClick(find<QWidget>("confirm_no"), Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") == nullptr);
  EXPECT_EQ(contar("select count(*) n from pedidos"), 0);

  // "Sim": the order is made, the detail closes and the editor opens with the order's row.
  QTest::mouseClick(botao, Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  QTest::mouseClick(find<QWidget>("confirm_yes"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(nav_->currentRoute(), QString("/pedido/new"), 5000);
  EXPECT_EQ(nav_->routeNames(), (QStringList{"/base", "/pedido", "/pedido/new"}));
  ASSERT_EQ(editor_.size(), 1);
  const QVariantMap pedido = editor_.first();
  EXPECT_EQ(pedido.value("cliente"), "10");
  EXPECT_EQ(pedido.value("situacao"), "P");
  EXPECT_EQ(pedido.value("envio"), "A");
  EXPECT_EQ(pedido.value("nome"), cliente.value("nome"));
  EXPECT_EQ(pedido.value("ST"), cliente.value("DESC01"));
  EXPECT_EQ(linha("select * from pedidos").value("id"), pedido.value("id"));
  // The host learns an order was started (it closes its dialog then).
  QTRY_COMPARE(iniciado.size(), 1);
  EXPECT_EQ(iniciado.first().first().toMap(), pedido);
  EXPECT_TRUE(Loader::overlayOf(page) == nullptr);

  // Back on the host screen, the list's back arrow asks the host to close it.
  nav_->pop();
  QTRY_VERIFY(overlay->isVisible());
  QTest::mouseClick(page->findChild<QWidget*>("top_bar_back"), Qt::LeftButton);
  EXPECT_EQ(fechar.size(), 1);
  EXPECT_EQ(nav_->currentRoute(), "/pedido");
}

TEST_F(ClientePagesTest, WithoutTheEditorOrWithoutAPriceTableNothingBreaks) {
  abrirJanela(QSize(1280, 720), false);
  inserir("CLIENTES", {{"CODCLI", "5003"},
                       {"cpf_cnpj", "11122233344"},
                       {"nome", "ANA"},
                       {"VLRPENDENTE", "10"},
                       {"STATUS", "B"}});
  nav_->push("/cliente");  // no argument: order mode
  ClientePage* page = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((page = atual<ClientePage>()) != nullptr, 5000);
  esperarCarga(page);
  ASSERT_TRUE(page->isPedido());
  tocar(page->lista(), linhaDe(page, "5003"));
  ClienteDetail* d = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((d = atual<ClienteDetail>()) != nullptr, 5000);
  esperarCheck(d);
  ASSERT_TRUE(find<ContentDialog>("motivo_negativa"));
  QTest::mouseClick(find<QPushButton>("fechar_motivos"), Qt::LeftButton);

  EXPECT_FALSE(d->card()->ok());

  // No price table: the failure is said, not the check's reasons again.
  QCoro::waitFor(DatabaseHelper::instance().updateQuery("DELETE FROM PARAMETR"));
  QTest::mouseClick(find<QPushButton>("criar_pedido"), Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  QTest::mouseClick(find<QWidget>("confirm_yes"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(banner(), QString("Falha ao criar o pedido"), 5000);
  EXPECT_EQ(find<ContentDialog>("motivo_negativa"), nullptr);
  EXPECT_EQ(nav_->currentRoute(), "/cliente/detail");
  EXPECT_FALSE(d->loaderOpen());

  // With the price table back, the order is made; the editor's screen is not there yet: the
  // detail closes and the list stays.
  QCoro::waitFor(DatabaseHelper::instance().updateQuery(
      "INSERT INTO PARAMETR (codigo, codtab) VALUES ('0042', 'TAB01')"));
  QTest::mouseClick(find<QPushButton>("criar_pedido"), Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  QTest::mouseClick(find<QWidget>("confirm_yes"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(nav_->currentRoute(), QString("/cliente"), 5000);
  EXPECT_EQ(contar("select count(*) n from pedidos where cliente = '5003'"), 1);
  EXPECT_TRUE(editor_.isEmpty());

  // Receivables that cannot be read: the banner says so, the card stays red, no table.
  QCoro::waitFor(DatabaseHelper::instance().updateQuery("DROP TABLE TITULOS"));
  page = atual<ClientePage>();
  ASSERT_TRUE(page);
  tocar(page->lista(), linhaDe(page, "1"));
  QTRY_VERIFY_WITH_TIMEOUT((d = atual<ClienteDetail>()) != nullptr, 5000);
  QTRY_COMPARE_WITH_TIMEOUT(banner(), QString("Erro ao buscar os titulos"), 5000);
  EXPECT_FALSE(d->card()->ok());
  EXPECT_FALSE(d->tabela()->isVisible());
  EXPECT_FALSE(d->loaderOpen());
}

// Both screens with the demo data on a wide and a narrow window, as a person would look at them:
// the list, a search, the detail with the reasons of its refusal, the detail and the colour
// legend, each checked for what it shows. With VENDRIX_SCREENSHOTS=<folder> each is also saved as
// a picture (run under Xvfb for the real platform's rendering).
TEST_F(ClientePagesTest, Screenshots) {
  const QString pasta = qEnvironmentVariable("VENDRIX_SCREENSHOTS");
  if (!pasta.isEmpty()) QDir().mkpath(pasta);
  // A customer with three receivables, one overdue: the table and the reasons dialog show.
  const Row comTitulos = linha(
      "select c.CODCLI from CLIENTES c join TITULOS t on t.CNPJ = c.cpf_cnpj "
      "where c.STATUS <> 'B' group by c.CODCLI having count(*) = 3 limit 1");
  ASSERT_FALSE(comTitulos.isEmpty());
  const QString codcli = comTitulos.value("CODCLI").toString();
  for (const QSize tamanho : {QSize(1280, 720), QSize(400, 760)}) {
    SCOPED_TRACE(tamanho.width());
    abrirJanela(tamanho, true);
    const QString sufixo = QStringLiteral("_%1x%2.png").arg(tamanho.width()).arg(tamanho.height());
    const auto foto = [&](const char* nome) {
      if (!pasta.isEmpty()) window_->grab().save(pasta + "/" + nome + sufixo);
    };
    // The tiles the list shows from its top, by what a screen reader reads of them.
    const auto visiveis = [](RowListView* lista) {
      QStringList textos;
      for (int y = 1; y < lista->viewport()->height(); y += ClienteTile::kAltura) {
        const QModelIndex i = lista->indexAt(QPoint(10, y));
        if (i.isValid()) textos << i.data(Qt::AccessibleTextRole).toString();
      }
      return textos;
    };

    ClientePage* page = abrirLista(true);
    ASSERT_TRUE(page);
    // The list fills the window below the search row, its tiles from the first customer on.
    EXPECT_EQ(page->modelo()->rowCount(), 300);
    EXPECT_GT(page->lista()->height(), tamanho.height() / 2);
    const QStringList primeiras = visiveis(page->lista());
    ASSERT_GE(primeiras.size(), 3);
    EXPECT_EQ(primeiras.first(), ClienteTile::textoAcessivel(page->modelo()->index(0, 0)));
    foto("cliente_lista");

    page->campoPesquisa()->setText("mercado");
    QTest::keyClick(page->campoPesquisa(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(page->modelo()->rowCount() < 300, 5000);
    esperarCarga(page);
    // Only customers found by the text, and the list shows them from the top.
    const RowTable& achados = page->modelo()->rows();
    ASSERT_GT(achados.size(), 0);
    for (qsizetype r = 0; r < achados.size(); ++r)
      EXPECT_TRUE(achados.text(r, "nome").contains("MERCADO", Qt::CaseInsensitive))
          << achados.text(r, "nome").toStdString();
    EXPECT_EQ(visiveis(page->lista()).value(0),
              ClienteTile::textoAcessivel(page->modelo()->index(0, 0)));
    foto("cliente_pesquisa");

    page->campoPesquisa()->clear();
    QTest::mouseClick(find<QToolButton>("limpar_pesquisa"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page->modelo()->rowCount(), 300, 5000);
    esperarCarga(page);
    tocar(page->lista(), linhaDe(page, codcli));
    ClienteDetail* d = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((d = atual<ClienteDetail>()) != nullptr, 5000);
    esperarCheck(d);
    // The overdue receivable is refused with its reason, over the detail.
    auto* motivos = find<ContentDialog>("motivo_negativa");
    ASSERT_TRUE(motivos && motivos->isVisible());
    EXPECT_FALSE(motivos->findChildren<QLabel*>("motivo").isEmpty());
    EXPECT_EQ(motivos->geometry(), window_->rect());
    foto("cliente_detalhe_motivos");

    motivos->dismiss();
    QTRY_VERIFY(find<ContentDialog>("motivo_negativa") == nullptr);
    // The detail: the card in red (pending issues) and the three receivables.
    EXPECT_FALSE(d->controller().state().errors->isEmpty());
    TitulosClienteTable* tabela = d->tabela();
    ASSERT_TRUE(tabela);
    EXPECT_TRUE(tabela->isVisible());
    EXPECT_EQ(tabela->model()->rowCount(), 3);
    foto("cliente_detalhe");

    QTest::mouseClick(find<QToolButton>("legenda_cores"), Qt::LeftButton);
    ContentDialog* legenda = nullptr;
    QTRY_VERIFY((legenda = find<ContentDialog>("legenda_dialog")) != nullptr);
    QStringList linhas;
    for (QLabel* l : legenda->findChildren<QLabel*>()) linhas << l->text();
    EXPECT_TRUE(linhas.contains("Cor de fundo do Cabeçalho"));
    EXPECT_TRUE(linhas.contains("Cliente com Pendências"));
    EXPECT_TRUE(linhas.contains("Cliente OK"));
    foto("cliente_legenda");
    // The legend may be dismissed: Esc closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(find<ContentDialog>("legenda_dialog") == nullptr);
  }
}

}  // namespace
