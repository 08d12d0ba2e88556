#include "pages/produto/produto_page.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "application_binding.h"
#include "framework/banner.h"
#include "framework/messages.h"
#include "framework/navigator.h"
#include "framework/notice_dialog.h"
#include "local/box.h"
#include "pages/produto/produto_detail.h"
#include "pages/produto/produto_detail_router.h"
#include "pages/produto/produto_router.h"
#include "pages/produto/widgets/filtro_chip.h"
#include "pages/produto/widgets/foto_dialog.h"
#include "pages/produto/widgets/produto_tile.h"
#include "state/row_table_model.h"
#include "support/app_fixture.h"
#include "support/code_images.h"
#include "support/demo_server.h"
#include "support/produtos_fixture.h"
#include "support/temp_store.h"
#include "support/ui_fixture.h"
#include "support/with_demo_server.h"
#include "util/install_settings.h"
#include "widgets/row_list_view.h"
#include "widgets/scanner/scanner_screen.h"

namespace {

// The two product screens in a window of the test, with their routes, a real database file of
// ProdutosFixture's catalogue and the stand-in server for the stock and the photos.
class ProdutoTelaTest : public WithDemoServer<::testing::Test> {
 protected:
  void SetUp() override {
    prepareUi();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
    store_ = std::make_unique<TempStore>();
    InstallSettings s = InstallSettings::current();
    s.applyArguments({QStringLiteral("--server-url=") + server_->baseUrl()});
    InstallSettings::setCurrent(s);
    AuthModel auth;
    auth.email = "rep@vendrix.test";
    auth.codigo = "7";
    auth.id_empresa = "1";
    auth.mostrarestoque = "0";
    auth.ftpfotos = server_->rootUrl();
    Util::setAUTH(auth);
    QCoro::waitFor(ProdutosFixture::preencher(QStringLiteral("TAB01")));

    binding_ = std::make_unique<ApplicationBinding>();
    window_ = std::make_unique<QWidget>();
    window_->resize(1000, 720);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator(binding_.get(), window_.get());
    nav_->setTransitionMs(0);
    nav_->setRoutes({{"/home", [](const RouteContext&) -> QWidget* { return new QWidget; }},
                     {"/produto", &ProdutoRouter::page},
                     {"/produto/detail", &ProdutoDetailRouter::page}});
    layout->addWidget(nav_);
    nav_->push("/home");
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Focus needs an active window (under X without a window manager nobody activates it).
    window_->activateWindow();
    QTest::qWaitForWindowActive(window_.get());
  }

  void TearDown() override {
    delete Messages::current();
    window_.reset();
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
    binding_.reset();
    store_.reset();
  }

  // Opens the list as the home menu (id 0) or the order editor does, and waits for its rows.
  ProdutoPage* abrirLista(const QVariantMap& args) {
    nav_->push("/produto", args);
    ProdutoPage* p = lista();
    EXPECT_TRUE(p);
    if (!p) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return p->ready() && p->controller().state().status == ProdutoStatus::loaded; },
        10000));
    return p;
  }
  ProdutoPage* lista() const { return qobject_cast<ProdutoPage*>(nav_->currentPage()); }
  ProdutoDetail* detalhe() const { return qobject_cast<ProdutoDetail*>(nav_->currentPage()); }
  template <class T>
  T* find(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  QLineEdit* busca() const { return lista()->findChild<QLineEdit*>("busca_produto"); }
  RowListView* view() const { return lista()->findChild<RowListView*>("lista_produtos"); }
  QStringList codigos() const {
    const RowTable& rows = static_cast<RowTableModel*>(view()->model())->rows();
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i) out.append(rows.text(i, "codigo"));
    return out;
  }
  int buscas() const { return buscas_; }
  void contarBuscas() {
    QObject::connect(&lista()->controller(), &ControllerBase::stateChanged, lista(), [this] {
      if (lista() && lista()->controller().state().status == ProdutoStatus::loading) ++buscas_;
    });
  }
  void esperarLista() {
    QTRY_VERIFY_WITH_TIMEOUT(
        lista() && lista()->controller().state().status != ProdutoStatus::loading, 10000);
  }
  void tocar(const QString& codigo) {
    const int row = int(codigos().indexOf(codigo));
    ASSERT_GE(row, 0) << codigo.toStdString();
    const QRect r = view()->visualRect(view()->model()->index(row, 0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Opens the detail of `codigo` from the list and waits for its opening steps.
  ProdutoDetail* abrirDetalhe(const QString& codigo) {
    tocar(codigo);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return detalhe() && detalhe()->aberto() &&
                 detalhe()->controller().state().status != ProdutoStatus::loading;
        },
        10000));
    return detalhe();
  }
  QString banner() const {
    Banner* b = Messages::current();
    return b ? b->text() : QString();
  }
  QList<Row> itens(const QString& pedido) const {
    return QCoro::waitFor(DatabaseHelper::instance().queryRows(
        "select * from pedidos_itens where id_pedido = ?", {pedido}));
  }
  // A picture of the window for a person to look at, when the run asks for them.
  void fotografar(const QString& nome) {
    const QString pasta = qEnvironmentVariable("VENDRIX_SHOTS_DIR");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    QTest::qWait(200);
    window_->grab().save(QDir(pasta).filePath(nome));
  }

  std::unique_ptr<TempStore> store_;
  std::unique_ptr<ApplicationBinding> binding_;
  std::unique_ptr<QWidget> window_;
  Navigator* nav_ = nullptr;
  int buscas_ = 0;
};

const QVariantMap kHome{{"id", 0}};
// The order editor hands the order's id as it is stored: text.
const QVariantMap kPedido{{"id", "100"}, {"ST", "1"}};

TEST_F(ProdutoTelaTest, ListShowsHighlightedTilesAndSearchesOnlyWhenAsked) {
  ProdutoPage* p = abrirLista(kHome);
  contarBuscas();
  EXPECT_EQ(codigos(), (QStringList{"88", "00123", "77", "5123", "99", "1234"}));
  EXPECT_EQ(p->idPedido(), QString());
  EXPECT_FALSE(find<FiltroChip>("chip_M"));  // no order, no mix
  EXPECT_TRUE(busca()->hasFocus());
  EXPECT_EQ(busca()->maxLength(), 60);

  // Highlights at the default setting: promotion and clearance red, new green, others alternate.
  auto* tile = static_cast<ProdutoTile*>(view()->itemDelegate());
  auto fundo = [&](const QString& codigo) {
    return tile->tileBackground(view()->model()->index(int(codigos().indexOf(codigo)), 0));
  };
  EXPECT_EQ(fundo("88"), ProdutoTile::kDestaqueVermelho);
  EXPECT_EQ(fundo("77"), ProdutoTile::kDestaqueVermelho);
  EXPECT_EQ(fundo("5123"), ProdutoTile::kDestaqueVerde);
  EXPECT_EQ(fundo("00123"), TileDelegate::background(1));
  EXPECT_EQ(ProdutoTile::valor("ACUCAR 0004,50E000100"), "Vlr. 0004,50");
  EXPECT_EQ(ProdutoTile::estoque("ACUCAR 0004,50E000100"), "Est. 100 Qtde");
  EXPECT_EQ(ProdutoTile::estoque("curta"), "Est. ");
  fotografar("produto_lista.png");

  // Typing alone searches nothing; Enter does, and selects the text for the next code.
  QTest::keyClicks(busca(), "123");
  EXPECT_EQ(buscas(), 0);
  QTest::keyClick(busca(), Qt::Key_Return);
  esperarLista();
  EXPECT_EQ(codigos(), QStringList{"00123"});
  EXPECT_EQ(busca()->selectedText(), "123");
  QTest::keyClicks(busca(), "23");
  QTest::mouseClick(find<QToolButton>("pesquisar"), Qt::LeftButton);
  esperarLista();
  EXPECT_EQ(busca()->text(), "23");
  EXPECT_EQ(codigos(), (QStringList{"00123", "5123", "1234"}));
  QTest::mouseClick(find<QToolButton>("limpar"), Qt::LeftButton);
  esperarLista();
  EXPECT_EQ(busca()->text(), "");
  EXPECT_EQ(codigos().size(), 6);
  EXPECT_EQ(buscas(), 3);

  // With the setting off nothing is coloured.
  BOX.write("mostrardestaque", "0");
  nav_->pop();
  abrirLista(kHome);
  tile = static_cast<ProdutoTile*>(view()->itemDelegate());
  EXPECT_EQ(fundo("88"), TileDelegate::background(0));
}

TEST_F(ProdutoTelaTest, ChipsModesAndTheMix) {
  ProdutoPage* p = abrirLista(kHome);
  auto* promo = find<FiltroChip>("chip_P");
  QTest::mouseClick(promo, Qt::LeftButton);
  esperarLista();
  EXPECT_EQ(p->subFilter(), "P");
  EXPECT_TRUE(promo->ativo());
  EXPECT_EQ(codigos(), (QStringList{"88", "1234"}));
  QTest::mouseClick(find<FiltroChip>("chip_N"), Qt::LeftButton);  // only one filter at a time
  esperarLista();
  EXPECT_FALSE(promo->ativo());
  EXPECT_EQ(codigos(), QStringList{"5123"});
  QTest::mouseClick(find<FiltroChip>("chip_N"), Qt::LeftButton);  // off again
  esperarLista();
  EXPECT_EQ(p->subFilter(), "");
  EXPECT_EQ(codigos().size(), 6);

  // The mode: stored, and the box lets go of the focus for a moment.
  EXPECT_FALSE(p->isAlfa());
  QTest::mouseClick(find<QRadioButton>("modo_alf"), Qt::LeftButton);
  EXPECT_TRUE(p->isAlfa());
  EXPECT_EQ(BOX.read("tipoteclado"), QVariant(true));
  EXPECT_FALSE(busca()->hasFocus());
  QTRY_VERIFY(busca()->hasFocus());
  busca()->setText("555");
  QTest::keyClick(busca(), Qt::Key_Return);
  esperarLista();
  EXPECT_EQ(codigos(), QStringList{"77"});
  QTest::mouseClick(find<QRadioButton>("modo_num"), Qt::LeftButton);
  EXPECT_EQ(BOX.read("tipoteclado"), QVariant(false));
  p->buscar();
  esperarLista();
  EXPECT_TRUE(codigos().isEmpty());

  // "Busca Início" only changes the next search.
  busca()->setText("CAF");
  QTest::mouseClick(find<QRadioButton>("modo_alf"), Qt::LeftButton);
  find<QCheckBox>("busca_inicio")->setChecked(true);
  EXPECT_TRUE(codigos().isEmpty());
  p->buscar();
  esperarLista();
  EXPECT_EQ(codigos(), (QStringList{"77", "5123"}));

  // Mix, for an order: the box is emptied; an order without items has none.
  nav_->pop();
  p = abrirLista(kPedido);
  EXPECT_TRUE(p->isAlfa());  // the stored mode is the one the next visit starts with
  busca()->setText("ARROZ");
  QTest::mouseClick(find<FiltroChip>("chip_M"), Qt::LeftButton);
  esperarLista();
  EXPECT_EQ(busca()->text(), "");
  EXPECT_TRUE(codigos().isEmpty());
  QCoro::waitFor(ProdutosFixture::item("100", "2026-12-14 10:00", "1234"));
  QCoro::waitFor(ProdutosFixture::item("200", "2026-12-13 10:00", "1234"));
  QCoro::waitFor(ProdutosFixture::item("200", "2026-12-13 10:00", "99"));
  p->buscar();
  esperarLista();
  EXPECT_EQ(codigos(), QStringList{"99"});
  EXPECT_EQ(nav_->currentRoute(), "/produto");  // one product, but nothing was typed
}

TEST_F(ProdutoTelaTest, ScannedCodesAndKeyboardWedgesFillTheBox) {
  QTemporaryDir dir;
  abrirLista(kHome);
  contarBuscas();
  // A code read from a picture is written into the box; nothing is searched until Enter.
  QTest::mouseClick(find<QToolButton>("escanear"), Qt::LeftButton);
  auto* scanner = find<ScannerScreen>("scanner_screen");
  ASSERT_TRUE(scanner);
  scanner->lerArquivo(CodeImages::qr("00123", dir.filePath("qr.png")));
  QTRY_COMPARE(busca()->text(), "00123");
  EXPECT_TRUE(busca()->hasFocus());
  EXPECT_EQ(buscas(), 0);
  EXPECT_EQ(codigos().size(), 6);
  QTest::keyClick(busca(), Qt::Key_Return);
  esperarLista();
  EXPECT_EQ(codigos(), QStringList{"00123"});

  // "Voltar" changes nothing.
  QTest::mouseClick(find<QToolButton>("escanear"), Qt::LeftButton);
  QTRY_VERIFY(find<ScannerScreen>("scanner_screen"));
  QTest::mouseClick(find<QPushButton>("scanner_voltar"), Qt::LeftButton);
  QTRY_VERIFY(!find<ScannerScreen>("scanner_screen"));
  EXPECT_EQ(busca()->text(), "00123");
  EXPECT_EQ(buscas(), 1);

  // A wedge types the code and Enter wherever the focus is: on the list it still searches.
  view()->setFocus();
  for (const char c : std::string("1234")) QTest::keyClick(QApplication::focusWidget(), c);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  esperarLista();
  EXPECT_EQ(busca()->text(), "1234");
  EXPECT_EQ(codigos(), QStringList{"1234"});
  EXPECT_EQ(buscas(), 2);
}

TEST_F(ProdutoTelaTest, AProductAlreadyInTheOrderIsNotOpened) {
  QCoro::waitFor(ProdutosFixture::item("100", "2026-12-14 10:00", "88"));
  abrirLista(kPedido);
  tocar("88");
  QTRY_COMPARE(banner(), "Produto já existe na Lista, verifique!");
  EXPECT_EQ(nav_->currentRoute(), "/produto");
  EXPECT_FALSE(lista()->loaderOpen());
}

TEST_F(ProdutoTelaTest, ASingleResultOpensByItselfOnlyAfterASearchForSomething) {
  ProdutoPage* p = abrirLista(kPedido);
  QTest::mouseClick(find<QRadioButton>("modo_alf"), Qt::LeftButton);
  // A filter that leaves one product, with an empty box: nothing opens by itself.
  QTest::mouseClick(find<FiltroChip>("chip_N"), Qt::LeftButton);
  esperarLista();
  EXPECT_EQ(codigos(), QStringList{"5123"});
  EXPECT_EQ(nav_->currentRoute(), "/produto");

  // A code that finds one product opens it at once.
  busca()->setText("5123");
  QTest::keyClick(busca(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(detalhe() && detalhe()->aberto(), 10000);
  EXPECT_EQ(detalhe()->produto().value("codigo"), "5123");
  delete find<NoticeDialog>("notice_dialog");  // its pending issues
  nav_->pop();
  // Back: an empty box, numeric mode for this visit, the filter's list again, and no loop.
  QTRY_COMPARE(busca()->text(), "");
  esperarLista();
  EXPECT_FALSE(p->isAlfa());
  EXPECT_EQ(BOX.read("tipoteclado"), QVariant(true));
  EXPECT_EQ(codigos(), QStringList{"5123"});
  QTest::qWait(300);
  EXPECT_EQ(nav_->currentRoute(), "/produto");
  EXPECT_TRUE(busca()->hasFocus());
}

TEST_F(ProdutoTelaTest, DetailFromTheMenuShowsPricesAndThePhotoOnly) {
  abrirLista(kHome);
  ProdutoDetail* d = abrirDetalhe("00123");
  EXPECT_EQ(find<QLabel>("detalhe_codigo")->text(), "Código: <b>00123</b>");
  EXPECT_EQ(find<QLabel>("detalhe_refer")->text(), "Refer: REF-A");
  EXPECT_EQ(find<QLabel>("detalhe_estoque")->text(), "Estoque: 30 Qtde");
  EXPECT_FALSE(find<QLabel>("selecione_tabela")->isVisible());
  EXPECT_FALSE(find<QWidget>("bloco_quantidade")->isVisible());
  auto* tabela = find<QTableWidget>("tabela_precos");
  EXPECT_TRUE(tabela->isVisible());
  ASSERT_EQ(tabela->rowCount(), 2);
  // The stand-in has code 123 only as PNG: stored as "_hq.jpg" and shown.
  auto* foto = find<QToolButton>("detalhe_foto");
  QTRY_VERIFY_WITH_TIMEOUT(foto->isVisible(), 10000);
  EXPECT_EQ(foto->size(), QSize(60, 60));
  EXPECT_EQ(d->controller().state().img,
            QDir(store_->path("documents")).filePath("img/p123_hq.jpg"));
  fotografar("produto_detalhe.png");
  QTest::mouseClick(foto, Qt::LeftButton);
  auto* dialogo = find<FotoDialog>("foto_dialog");
  ASSERT_TRUE(dialogo);
  EXPECT_EQ(dialogo->findChild<QLabel*>("foto_dialog_imagem")->size(), QSize(400, 400));
  fotografar("produto_foto.png");
  QTest::mouseClick(dialogo->findChild<QPushButton*>("foto_dialog_fechar"), Qt::LeftButton);
  QTRY_VERIFY(!find<FotoDialog>("foto_dialog"));

  // The prices as a drop-down: stored, and the chosen table named in it.
  find<QCheckBox>("preco_produto_tabela")->setChecked(false);
  EXPECT_EQ(BOX.read("produtoTabela"), QVariant(false));
  auto* combo = find<QComboBox>("prazos_combo");
  EXPECT_TRUE(combo->isVisible());
  EXPECT_FALSE(tabela->isVisible());
  EXPECT_EQ(combo->currentText(), QString("TAB01 / R$\u00A010,00 / R$\u00A01,50 / R$\u00A011,50"));
}

TEST_F(ProdutoTelaTest, DetailForAnOrderChecksTheMinimumAndAddsWithEnter) {
  abrirLista(kPedido);
  ProdutoDetail* d = abrirDetalhe("00123");
  EXPECT_TRUE(find<QLabel>("selecione_tabela")->isVisible());
  EXPECT_TRUE(find<QWidget>("bloco_quantidade")->isVisible());
  EXPECT_EQ(find<QPushButton>("adicionar_produto")->text(), "Adicionar  Produto");
  auto* quantidade = find<QLineEdit>("quantidade");
  EXPECT_EQ(quantidade->text(), "1");
  EXPECT_EQ(d->controller().state().precoSelecionado, "TAB01");
  quantidade->setText("3");
  EXPECT_EQ(find<QLabel>("total_sem_st")->text(), QString("Total sem ST: R$\u00A030,00"));
  EXPECT_EQ(find<QLabel>("total_com_st")->text(), QString("Total com ST: R$\u00A034,50"));
  fotografar("produto_detalhe_pedido.png");
  quantidade->setText("");  // an emptied box takes desc2 back
  EXPECT_EQ(quantidade->text(), "1");
  quantidade->setText("6");

  // ATACADO asks for 10 at least.
  auto* tabela = find<QTableWidget>("tabela_precos");
  const int atacado = tabela->item(0, 0)->text() == "ATACADO" ? 0 : 1;
  QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {},
                    tabela->visualItemRect(tabela->item(atacado, 1)).center());
  EXPECT_EQ(d->controller().state().precoSelecionado, "ATACADO");
  EXPECT_TRUE(quantidade->hasFocus());
  QTest::keyClick(quantidade, Qt::Key_Return);
  QTRY_COMPARE(banner(), "Quantidade mínima (10) não atingida, verifique!");
  EXPECT_TRUE(itens("100").isEmpty());

  QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {},
                    tabela->visualItemRect(tabela->item(1 - atacado, 1)).center());
  QTest::keyClick(quantidade, Qt::Key_Return);
  QTRY_COMPARE(nav_->currentRoute(), "/produto");
  const QList<Row> gravados = itens("100");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("valor"), "11.5");
  EXPECT_EQ(gravados[0].value("qtde"), "6");
  EXPECT_TRUE(busca()->hasFocus());
}

TEST_F(ProdutoTelaTest, MultipleAdjustsTheBoxAndPendingIssuesOpenOneDialog) {
  abrirLista(kPedido);
  abrirDetalhe("1234");
  auto* quantidade = find<QLineEdit>("quantidade");
  EXPECT_EQ(quantidade->text(), "12");
  EXPECT_TRUE(quantidade->styleSheet().contains("#c8e6c9"));
  quantidade->setText("30");
  QTest::mouseClick(find<QPushButton>("adicionar_produto"), Qt::LeftButton);
  QTRY_COMPARE(banner(), "Quantidade atualizada para 24, sendo uma quantidade do múltiplo - 12.0");
  EXPECT_EQ(quantidade->text(), "24");
  EXPECT_EQ(quantidade->selectedText(), "24");
  EXPECT_TRUE(itens("100").isEmpty());
  QTest::mouseClick(find<QPushButton>("adicionar_produto"), Qt::LeftButton);
  QTRY_COMPARE(nav_->currentRoute(), "/produto");
  EXPECT_EQ(itens("100").value(0).value("qtde"), "24");

  // Zero stock, no negotiation and a purchasing alert: one dialog, closed by its own button.
  abrirDetalhe("5123");
  auto* aviso = find<NoticeDialog>("notice_dialog");
  QTRY_VERIFY(aviso = find<NoticeDialog>("notice_dialog"));
  QStringList linhas;
  for (QLabel* l : aviso->findChildren<QLabel*>("notice_dialog_line")) linhas.append(l->text());
  EXPECT_EQ(
      linhas,
      (QStringList{"- Estoque está zerado",
                   "- Não existe negociação para o produto selecionado, escolha outro",
                   "- Estoque com risco (Abaixo de 1 semana) e não existe pedido de compra!"}));
  EXPECT_EQ(aviso->findChild<QLabel*>("notice_dialog_title")->text(), "Ponto Importante");
  fotografar("produto_pendencias.png");
  QTest::mouseClick(aviso, Qt::LeftButton, {}, QPoint(2, 2));  // outside: stays
  EXPECT_TRUE(find<NoticeDialog>("notice_dialog"));
  EXPECT_EQ(window_->findChildren<NoticeDialog*>().size(), 1);
  QTest::mouseClick(aviso->findChild<QPushButton*>("notice_dialog_close"), Qt::LeftButton);
  QTRY_VERIFY(!find<NoticeDialog>("notice_dialog"));
  EXPECT_FALSE(find<QWidget>("bloco_quantidade")->isVisible());
}

TEST_F(ProdutoTelaTest, EditingAnItemUpdatesItAndCloses) {
  QCoro::waitFor(ProdutosFixture::item("100", "2026-12-14 10:00", "00123", "ATACADO", "10"));
  // What the order editor hands over: the item's quantity in desc2, the multiple in multi.
  QVariantMap produto = ProdutosFixture::produto("00123");
  produto["desc2"] = "10";
  produto["multi"] = "1";
  const QVariantMap args{{"produto", produto}, {"idPedido", "100"}, {"st", "0"}, {"edit", true}};
  nav_->push("/produto/detail", args);
  QTRY_VERIFY_WITH_TIMEOUT(detalhe() && detalhe()->aberto(), 10000);
  EXPECT_EQ(detalhe()->controller().state().precoSelecionado, "ATACADO");  // its own table
  EXPECT_EQ(find<QPushButton>("adicionar_produto")->text(), "Atualizar  Produto");
  auto* quantidade = find<QLineEdit>("quantidade");
  EXPECT_EQ(quantidade->text(), "10");
  quantidade->setText("12");
  QTest::mouseClick(find<QPushButton>("adicionar_produto"), Qt::LeftButton);
  QTRY_COMPARE(nav_->currentRoute(), "/home");
  const QList<Row> gravados = itens("100");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("qtde"), "12");
  EXPECT_EQ(gravados[0].value("valor"), "9.5");  // ST "0": the table's price alone
}

TEST_F(ProdutoTelaTest, AnOnlineNumberKeepsItsZeroAndAQuantityTheRecordCannotHoldIsRefused) {
  ProdutoPage* p = abrirLista({{"id", "0120051"}, {"ST", "1"}});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->idPedido(), "0120051");
  EXPECT_TRUE(find<FiltroChip>("chip_M"));  // for an order
  busca()->setText("99");
  QTest::keyClick(busca(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(detalhe() && detalhe()->aberto(), 10000);
  ProdutoDetail* d = detalhe();
  EXPECT_EQ(d->idPedido(), "0120051");
  EXPECT_TRUE(find<QWidget>("bloco_quantidade")->isVisible());
  auto* quantidade = find<QLineEdit>("quantidade");

  // What the item record cannot write, or what is no quantity at all: refused, said, nothing
  // written, the detail stays.
  const struct {
    const char* texto;
    const char* aviso;
  } recusadas[] = {
      {"1000000", "Quantidade máxima (999999) ultrapassada, verifique!"},
      {"99999999999999999999999", "Quantidade máxima (999999) ultrapassada, verifique!"},
      {"-3", "Favor informar uma quantidade válida"},
      {"doze", "Favor informar uma quantidade válida"},
  };
  for (const auto& k : recusadas) {
    SCOPED_TRACE(k.texto);
    delete Messages::current();
    quantidade->setText(k.texto);
    QTest::mouseClick(find<QPushButton>("adicionar_produto"), Qt::LeftButton);
    QTRY_COMPARE(banner(), QString(k.aviso));
    EXPECT_EQ(nav_->currentRoute(), "/produto/detail");
    EXPECT_TRUE(itens("0120051").isEmpty());
    if (&k == &recusadas[0]) fotografar("produto_quantidade_maxima.png");
  }

  // The item goes to the order as it is stored, not to the one its number names.
  quantidade->setText("2");
  QTest::keyClick(quantidade, Qt::Key_Return);
  QTRY_COMPARE(nav_->currentRoute(), "/produto");
  const QList<Row> gravados = itens("0120051");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("cod_produto"), "99");
  EXPECT_EQ(gravados[0].value("qtde"), "2");
  EXPECT_TRUE(itens("120051").isEmpty());

  // The same order's list knows the product is there now.
  QTRY_COMPARE(busca()->text(), "");
  esperarLista();
  delete Messages::current();
  tocar("99");
  QTRY_COMPARE(banner(), "Produto já existe na Lista, verifique!");
}

// The detail's amounts are added on their decimal digits and the totals follow the rule of an
// item's value (the price the record carries, times the quantity): 1,00 + 0,235 of ST is 1,24
// (as doubles, 1.2349999999999999 shows 1,23), three of them are 3,72, and the item is written
// with 1.235. A price the item record cannot carry is refused when the item is added, with the
// message the send would give, and nothing is written.
TEST_F(ProdutoTelaTest, AmountsAreAddedExactlyAndAPriceTheRecordCannotCarryIsRefused) {
  const auto preco = [](const char* produto, const char* valor, const char* st) {
    QCoro::waitFor(DatabaseHelper::instance().updateQuery(
        "update TABPRECO set valor = ?, desc2 = ? where idprod = ? and tbpreco = 'TAB01'",
        {valor, st, produto}));
  };
  preco("99", "1.0", "0.235");
  preco("88", "9999.99", "0.10");
  const auto nb = [](QString t) { return t.replace("R$ ", QString("R$") + QChar(0xA0)); };
  abrirLista(kPedido);
  ProdutoDetail* d = abrirDetalhe("99");
  ASSERT_TRUE(d);
  auto* tabela = find<QTableWidget>("tabela_precos");
  ASSERT_EQ(tabela->rowCount(), 1);
  EXPECT_EQ(tabela->item(0, 2)->text(), nb("R$ 0,24"));  // 0,235 rounded as a person reads it
  EXPECT_EQ(tabela->item(0, 3)->text(), nb("R$ 1,24"));
  auto* quantidade = find<QLineEdit>("quantidade");
  quantidade->setText("3");
  EXPECT_EQ(find<QLabel>("total_sem_st")->text(), nb("Total sem ST: R$ 3,00"));
  EXPECT_EQ(find<QLabel>("total_com_st")->text(), nb("Total com ST: R$ 3,72"));
  quantidade->setText("3x");
  EXPECT_EQ(find<QLabel>("total_com_st")->text(), nb("Total com ST: R$ --"));
  quantidade->setText("3");
  QTest::keyClick(quantidade, Qt::Key_Return);
  QTRY_COMPARE(nav_->currentRoute(), "/produto");
  EXPECT_EQ(itens("100").value(0).value("valor"), "1.235");

  esperarLista();
  abrirDetalhe("88");
  quantidade = find<QLineEdit>("quantidade");
  quantidade->setText("1");
  QTest::mouseClick(find<QPushButton>("adicionar_produto"), Qt::LeftButton);
  QTRY_COMPARE(banner(),
               "Pedido 100: o preço do produto 88 (10000,09) não cabe nas 7 posições "
               "do registro. Pedido não enviado.");
  EXPECT_EQ(nav_->currentRoute(), "/produto/detail");
  EXPECT_EQ(itens("100").size(), 1);  // only the first item
  fotografar("produto_preco_nao_cabe.png");
}

// The application's route table holds both screens.
class ProdutoRotasTest : public AppFixture {};

TEST_F(ProdutoRotasTest, TheApplicationRoutesToBothScreens) {
  start();
  EXPECT_TRUE(nav()->hasRoute("/produto"));
  EXPECT_TRUE(nav()->hasRoute("/produto/detail"));
}

}  // namespace
