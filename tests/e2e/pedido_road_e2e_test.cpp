// The order road through the whole program, as a representative walks it: log in and the day's
// import, a new order for a customer chosen from the order list, products found by name, by the
// camera, by a keyboard-wedge scanner and in the mix, the payment term, a department note, the
// delivery address with the postal-code lookup, the quote as a PDF, the transmission the
// stand-in server receives, and the bulk-send list afterwards.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoSink>
#include <algorithm>

#include "engine/engine.h"
#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/notice_dialog.h"
#include "pages/clientes/cliente_detail.h"
#include "pages/clientes/cliente_page.h"
#include "pages/home/home_page.h"
#include "pages/pedido/pedido_page.h"
#include "pages/pedido_enviar/pedido_enviar_page.h"
#include "pages/pedido_novo/pedido_novo_page.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/produto/produto_detail.h"
#include "pages/produto/produto_page.h"
#include "pages/produto/widgets/filtro_chip.h"
#include "state/row_table_model.h"
#include "support/app_fixture.h"
#include "support/code_images.h"
#include "widgets/pedido_list_model.h"
#include "widgets/row_list_view.h"
#include "widgets/scanner/scanner_screen.h"

namespace {

// The host's launcher, recording what the program asks it to open instead of opening it.
class Aberturas : public vendrix::engine::PluginRegistry, public vendrix::engine::Plugin {
 public:
  QVariant invoke(const QString& method, const QVariantList& arguments) override {
    if (method != QLatin1String(vendrix::engine::launcher::kLaunch)) return {};
    abertos.append(arguments.value(0).toString());
    return true;
  }
  Plugin* plugin(const QString& name) const override {
    return name == QLatin1String(vendrix::engine::kLauncher) ? const_cast<Aberturas*>(this)
                                                             : nullptr;
  }
  QStringList names() const override { return {vendrix::engine::kLauncher}; }
  QStringList abertos;
};

class PedidoRoad : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    InstallSettings s = InstallSettings::current();
    s.applyArguments({QStringLiteral("--server-cep-url=") + server_->cepUrl()});
    InstallSettings::setCurrent(s);
    projeto_.plugins = &aberturas_;
    Engine::setProject(&projeto_);
  }
  void TearDown() override {
    AppFixture::TearDown();
    Engine::setProject(nullptr);
  }

  static QList<Row> sql(const QString& q, const QVariantList& args = {}) {
    return QCoro::waitFor(DatabaseHelper::instance().queryRows(q, args));
  }
  static void execute(const QString& q, const QVariantList& args = {}) {
    QCoro::waitFor(DatabaseHelper::instance().updateQuery(q, args));
  }
  // The current screen once it is ready.
  template <class T>
  T* atual() const {
    auto* p = page<T>();
    return p && p->ready() ? p : nullptr;
  }
  template <class T>
  static T* em(QWidget* pai, const QString& nome) {
    return pai ? pai->findChild<T*>(nome) : nullptr;
  }
  static void clicar(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  static void tocarLinha(RowListView* lista, int linha) {
    ASSERT_GE(linha, 0);
    const QModelIndex i = lista->model()->index(linha, 0);
    lista->scrollTo(i);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
  }
  // The dialog of that name on screen (one just closed lingers until it is deleted).
  ContentDialog* dialogo(const QString& nome) const {
    for (auto* d : window_->findChildren<ContentDialog*>(nome))
      if (d->isVisible()) return d;
    return nullptr;
  }
  // "Sim" on the question on screen (one answered before may linger until it is deleted).
  void responderSim() {
    const auto pergunta = [this]() -> ConfirmDialog* {
      for (auto* d : window_->findChildren<ConfirmDialog*>("confirm_dialog"))
        if (d->isVisible()) return d;
      return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pergunta(), 5000);
    clicar(pergunta()->findChild<QWidget*>("confirm_yes"));
  }

  Aberturas aberturas_;
  vendrix::engine::Project projeto_;
};

// "12.5" as the records write a price: "0012,50".
QString precoRegistro(qint64 centavos) {
  return QStringLiteral("%1,%2")
      .arg(centavos / 100, 4, 10, QChar(u'0'))
      .arg(centavos % 100, 2, 10, QChar(u'0'));
}

TEST_F(PedidoRoad, FromLoginToTheServerAndOffTheSendList) {
  start();
  // Focus needs an active window (the wedge types wherever the focus is).
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTRY_VERIFY_WITH_TIMEOUT(atual<LoginPage>(), 10000);
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  QTRY_VERIFY_WITH_TIMEOUT(atual<HomePage>(), 10000);
  QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 30000);
  ASSERT_NE(page<HomePage>()->controller().state().status, HomeStatus::error);
  clicar(find<QPushButton>("clique_para_fechar"));

  // From the imported data: the customer with the most credit among those without receivables
  // (nothing holds the order back), and four products on the default table that open without a
  // pending issue and take any quantity (stock, no purchasing alert, multiple 1, no minimum).
  const Row cliente =
      sql("select CODCLI, nome, cpf_cnpj, DESC01, VLRPENDENTE from CLIENTES where STATUS = 'A' "
          "and (cast(CODCLI as integer) - 1) % 3 <> 0 order by cast(VLRPENDENTE as real) desc "
          "limit 1")
          .value(0);
  ASSERT_FALSE(cliente.isEmpty());
  QList<Row> produtos;
  QString nomeBuscado;  // the first product's name without its package, ASCII (typed by keys)
  for (const Row& p :
       sql("select p.codigo, p.nome, t.valor, t.desc2 st from PRODUTOS p join TABPRECO t on "
           "cast(t.idprod as integer) = cast(p.codigo as integer) and t.tbpreco = 'TAB01' where "
           "cast(p.codigo as integer) % 7 <> 0 and (cast(p.codigo as integer) - 1) % 20 <> 0 "
           "and p.desc2 = '1' and t.desc1 = '0' and cast(t.valor as real) >= 30 "
           "and p.nome not like '%(%' order by cast(p.codigo as integer) limit 40")) {
    const QString semEmbalagem = p.value("nome").toString().section(u' ', 0, -2);
    if (produtos.isEmpty()) {
      if (semEmbalagem.contains(QRegularExpression("[^ -~]"))) continue;
      nomeBuscado = semEmbalagem;
    }
    produtos.append(p);
    if (produtos.size() == 4) break;
  }
  ASSERT_EQ(produtos.size(), 4);
  const auto codigo = [&](int i) { return produtos[i].value("codigo").toString(); };
  const QStringList quantidades{"3", "2", "5", "4"};
  // An earlier order of another customer that held the third and the fourth product: the mix
  // of the third one.
  QCoro::waitFor(DatabaseHelper::instance().insert("pedidos", {{"id", "120010"},
                                                               {"cliente", "2"},
                                                               {"datapedido", "2026-11-30 10:00"},
                                                               {"obs", ""},
                                                               {"envio", "E"},
                                                               {"forma_pagamento", "A VISTA"},
                                                               {"codtabela", "TAB01"},
                                                               {"situacao", "V"}}));
  for (int i : {2, 3})
    QCoro::waitFor(
        DatabaseHelper::instance().insert("pedidos_itens", {{"id_pedido", "120010"},
                                                            {"dt_lan", "2026-11-30 10:00"},
                                                            {"cod_produto", codigo(i)},
                                                            {"qtde", "1"},
                                                            {"valor", produtos[i].value("valor")},
                                                            {"obs", ""},
                                                            {"custo", "1"},
                                                            {"nome_negoc", "TAB01"}}));

  // Home card "Pedidos", then "Criar Pedido": the customer list in order mode, in a dialog.
  clicar(find<QWidget>("card_Pedidos"));
  PedidoPage* listaPedidos = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((listaPedidos = atual<PedidoPage>()), 5000);
  clicar(listaPedidos->findChild<QWidget*>("criar_pedido_lista"));
  ClientePage* clientes = nullptr;
  const auto listaClientesPronta = [&] {
    clientes = find<ClientePage>("cliente_page");
    return clientes && clientes->ready() && !clientes->loaderOpen() &&
           clientes->controller().state().status == ClienteStateStatus::loaded;
  };
  QTRY_VERIFY_WITH_TIMEOUT(listaClientesPronta(), 10000);
  EXPECT_TRUE(clientes->isPedido());
  EXPECT_TRUE(find<QWidget>("dialogo_clientes")->isVisible());
  // The customer by document, then a tap on the one tile found.
  QTest::keyClicks(clientes->campoPesquisa(), cliente.value("cpf_cnpj").toString());
  QTest::keyClick(clientes->campoPesquisa(), Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(clientes->modelo()->rowCount() == 1 && listaClientesPronta(), 10000);
  tocarLinha(clientes->lista(), 0);

  ClienteDetail* detalheCliente = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((detalheCliente = atual<ClienteDetail>()) &&
                               detalheCliente->controller().state().errors.has_value() &&
                               !detalheCliente->loaderOpen(),
                           10000);
  EXPECT_EQ(detalheCliente->cliente().value("CODCLI"), cliente.value("CODCLI"));
  EXPECT_TRUE(detalheCliente->controller().state().errors->isEmpty());
  EXPECT_EQ(find<ContentDialog>("motivo_negativa"), nullptr);
  clicar(find<QPushButton>("criar_pedido"));
  responderSim();

  // The editor on the new order; the customer list's dialog is gone.
  PedidoNovoPage* editor = nullptr;
  const auto editorPronto = [&] {
    editor = atual<PedidoNovoPage>();
    return editor && editor->controller().state().items.has_value() &&
           editor->controller().state().status == PedidoNovoStatus::loaded && !editor->loaderOpen();
  };
  QTRY_VERIFY_WITH_TIMEOUT(editorPronto(), 10000);
  EXPECT_EQ(nav()->routeNames(), QStringList({"/home", "/pedido", "/pedido/new"}));
  QTRY_VERIFY(find<QWidget>("dialogo_clientes") == nullptr);
  const QString idLocal = editor->pedido().value("id").toString();
  EXPECT_EQ(idLocal.size(), 17);
  EXPECT_EQ(em<QLabel>(editor, "cliente_nome")->text(), cliente.value("nome").toString());
  EXPECT_EQ(editor->modelo()->rowCount(), 0);
  EXPECT_FALSE(em<QPushButton>(editor, "transmitir_pedido")->isEnabled());

  // "Adicionar Produto": the product list for this order.
  clicar(em<QWidget>(editor, "adicionar_produto"));
  ProdutoPage* lista = nullptr;
  const auto listaPronta = [&] {
    lista = atual<ProdutoPage>();
    return lista && lista->controller().state().status == ProdutoStatus::loaded &&
           !lista->loaderOpen();
  };
  QTRY_VERIFY_WITH_TIMEOUT(listaPronta(), 10000);
  QLineEdit* busca = em<QLineEdit>(lista, "busca_produto");
  RowListView* tiles = em<RowListView>(lista, "lista_produtos");
  const auto codigosNaLista = [&] {
    QStringList out;
    const RowTable& rows = static_cast<RowTableModel*>(tiles->model())->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) out.append(rows.text(i, "codigo"));
    return out;
  };
  // Each detail: no pending issue, the default table, the quantity typed over the one shown,
  // "Adicionar Produto"; the list comes back.
  const auto adicionar = [&](int i, const QString& qtde) {
    ProdutoDetail* d = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((d = atual<ProdutoDetail>()) && d->aberto() &&
                                 d->controller().state().status != ProdutoStatus::loading,
                             10000);
    EXPECT_EQ(d->produto().value("codigo").toString(), codigo(i));
    EXPECT_EQ(find<NoticeDialog>("notice_dialog"), nullptr);
    EXPECT_EQ(d->controller().state().precoSelecionado, std::optional<QString>("TAB01"));
    auto* quantidade = em<QLineEdit>(d, "quantidade");
    ASSERT_TRUE(quantidade);
    QTRY_VERIFY(quantidade->hasFocus() && quantidade->selectedText() == quantidade->text());
    QTest::keyClicks(quantidade, qtde);
    EXPECT_EQ(quantidade->text(), qtde);
    clicar(em<QWidget>(d, "adicionar_produto"));
    QTRY_VERIFY_WITH_TIMEOUT(listaPronta(), 10000);
  };

  // 1. By name: several products share it; the tile of the first one.
  clicar(em<QRadioButton>(lista, "modo_alf"));
  QTRY_VERIFY(busca->hasFocus());
  QTest::keyClicks(busca, nomeBuscado);
  QTest::keyClick(busca, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(listaPronta() && codigosNaLista().size() > 1, 10000);
  EXPECT_EQ(route(), "/produto");
  ASSERT_TRUE(codigosNaLista().contains(codigo(0)));
  tocarLinha(tiles, int(codigosNaLista().indexOf(codigo(0))));
  adicionar(0, quantidades[0]);

  // 2. The camera: the scanner writes the code into the box, Enter finds the one product and its
  // detail opens by itself. (No camera here: the frames go to the screen's sink, as a camera
  // hands them.)
  clicar(em<QWidget>(lista, "escanear"));
  QTRY_VERIFY(find<ScannerScreen>("scanner_screen"));
  QTemporaryDir pasta;
  const QVideoFrame quadro = CodeImages::frame(
      CodeImages::scene(CodeImages::barcode("CODE128", codigo(1), pasta.filePath("codigo.png"))),
      QVideoFrameFormat::Format_NV12);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        if (busca->text() == codigo(1)) return true;
        if (auto* s = find<ScannerScreen>("scanner_screen")) s->videoSink()->setVideoFrame(quadro);
        return false;
      }(),
      10000);
  QTRY_VERIFY(busca->hasFocus());
  EXPECT_EQ(route(), "/produto");  // written only: nothing searched yet
  QTest::keyClick(busca, Qt::Key_Return);
  adicionar(1, quantidades[1]);

  // 3. A keyboard wedge types the code and Enter wherever the focus is: here, on the list.
  QTRY_VERIFY(busca->text().isEmpty());
  tiles->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), tiles);
  for (const QChar c : codigo(2)) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  adicionar(2, quantidades[2]);

  // 4. The mix of the product added last: the one bought with it before.
  clicar(find<FiltroChip>("chip_M"));
  QTRY_VERIFY_WITH_TIMEOUT(listaPronta() && codigosNaLista() == QStringList{codigo(3)}, 10000);
  tocarLinha(tiles, 0);
  adicionar(3, quantidades[3]);

  // Back in the editor: the four items.
  clicar(em<QWidget>(lista, "top_bar_back"));
  QTRY_VERIFY_WITH_TIMEOUT(editorPronto() && editor->modelo()->rowCount() == 4, 10000);
  QStringList noEditor;
  for (const QVariantMap& item : editor->modelo()->items())
    noEditor.append(item.value("cod_produto").toString());
  noEditor.sort();
  QStringList esperados{codigo(0), codigo(1), codigo(2), codigo(3)};
  esperados.sort();
  EXPECT_EQ(noEditor, esperados);
  EXPECT_EQ(em<QLabel>(editor, "qtde_itens")->text(), "Qtde de Itens: 4");

  // The payment term: the terms whose minimum the total reaches are offered.
  const bool comSt = cliente.value("DESC01").toString() != "0";
  QList<qint64> precos;  // in cents, tax substitution included when the customer pays it
  double total = 0;
  for (int i = 0; i < 4; ++i) {
    const qint64 centavos =
        qRound64(produtos[i].value("valor").toDouble() * 100) +
        (comSt ? qRound64(produtos[i].value("st").toDouble() * 100) : qint64(0));
    precos.append(centavos);
    total += quantidades[i].toDouble() * double(centavos) / 100;
  }
  ASSERT_GE(total, 300);  // "28 DIAS" is offered
  ASSERT_LT(total, cliente.value("VLRPENDENTE").toDouble());
  QStringList ofertas;
  for (QAction* a : editor->menuPrazos()->actions()) ofertas.append(a->text());
  QStringList esperadas;
  for (const Row& p : sql("select \"desc\" from PRAZOS where cast(vlrmin as real) <= ?", {total}))
    esperadas.append(p.value("desc").toString());
  EXPECT_EQ(ofertas, esperadas);
  auto* prazo = em<QToolButton>(editor, "forma_pagamento");
  EXPECT_EQ(prazo->text(), "Selecione a forma de Pagamento");
  // (The button's menu would run a nested loop; its entry is chosen as a click on it does.)
  for (QAction* a : editor->menuPrazos()->actions())
    if (a->text() == "28") a->trigger();
  QTRY_COMPARE(prazo->text(), QString("28"));
  QTRY_VERIFY(em<QPushButton>(editor, "transmitir_pedido")->isEnabled());

  // A note for the logistics department.
  clicar(em<QWidget>(editor, "obs"));
  QTRY_VERIFY(dialogo("obs_dialog"));
  auto* setor = find<QComboBox>("setor");
  setor->setCurrentIndex(setor->findText("LOGISTICA"));
  QTest::keyClicks(find<QPlainTextEdit>("observacao"), "entregar pela manha");
  clicar(find<QWidget>("salvar_obs"));
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("OBS setor LOGISTICA no pedido salvo!"), 5000);
  clicar(find<QWidget>("fechar_obs"));
  QTRY_VERIFY(!dialogo("obs_dialog"));

  // The delivery address: the postal code fills the street, the number is typed.
  clicar(em<QWidget>(editor, "entrega"));
  QTRY_VERIFY(dialogo("entrega_dialog"));
  QTRY_VERIFY(find<QLineEdit>("cep")->hasFocus());
  QTest::keyClicks(find<QLineEdit>("cep"), "01310100");
  QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>("endereco")->text(), QString("Avenida Paulista"), 5000);
  QTRY_VERIFY(find<QLineEdit>("numero")->hasFocus());
  QTest::keyClicks(find<QLineEdit>("numero"), "1000");
  QTest::keyClicks(find<QLineEdit>("complemento"), "loja 2");
  clicar(find<QWidget>("confirmar_entrega"));
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Endereço salvo com sucesso"), 5000);
  clicar(find<QWidget>("fechar_entrega"));
  QTRY_VERIFY(!dialogo("entrega_dialog"));

  // "Opções", "Gerar PDF": the quote is written to Downloads and handed to the host's launcher.
  clicar(em<QWidget>(editor, "opcoes"));
  QTRY_VERIFY(dialogo("opcoes_dialog"));
  clicar(find<QWidget>("gerar_pdf"));
  QTRY_COMPARE_WITH_TIMEOUT(aberturas_.abertos.size(), qsizetype(1), 15000);
  const QString pdf = aberturas_.abertos.first();
  EXPECT_EQ(pdf, QDir(Paths::downloads()).filePath("orcamento_" + idLocal + ".pdf"));
  QFile arquivo(pdf);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  EXPECT_TRUE(arquivo.read(5) == "%PDF-");
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-raw", pdf, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QStringList linhasPdf = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                    .replace(QChar(0x00A0), u' ')
                                    .split(u'\n');
  EXPECT_TRUE(linhasPdf.contains("Razão Social.: " + cliente.value("nome").toString()));
  EXPECT_TRUE(linhasPdf.contains("Prazo de Pagamento.: 28"));
  for (int i = 0; i < 4; ++i) {
    // "<code> <name> <quantity> R$ <price> R$ <total>"
    const QString linha =
        linhasPdf.filter(QRegularExpression("^" + codigo(i) + " ")).value(0).simplified();
    EXPECT_TRUE(linha.contains(" " + quantidades[i] + " R$ ")) << linha.toStdString();
  }
  clicar(find<QWidget>("fechar_opcoes"));
  QTRY_VERIFY(!dialogo("opcoes_dialog"));

  // A cost that does not fit its field (100.000,00000 in the 11 places of the item record would
  // reach the back office as 100000,0000): the transmission is refused naming the value and the
  // item, and nothing is numbered or turned into a sale.
  const QString caro = codigo(2);
  const QString custoCaro =
      sql("select custo from pedidos_itens where id_pedido = ? and cod_produto = ?",
          {idLocal, caro})
          .value(0)
          .value("custo")
          .toString();
  execute("update pedidos_itens set custo = '100000' where id_pedido = ? and cod_produto = ?",
          {idLocal, caro});
  clicar(em<QWidget>(editor, "transmitir_pedido"));
  responderSim();
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().contains("não cabe"), 10000);
  EXPECT_EQ(bannerText(), "Pedido " + idLocal + ": o custo do produto " + caro +
                              " (100000,00000) não cabe nas 11 posições do registro. Pedido não "
                              "enviado.");
  EXPECT_TRUE(server_->pedidos().isEmpty());
  EXPECT_EQ(editor->pedido().value("id").toString(), idLocal);
  EXPECT_EQ(sql("select situacao from pedidos where id = ?", {idLocal}).value(0).value("situacao"),
            "P");
  QTRY_VERIFY(!editor->loaderOpen());
  execute("update pedidos_itens set custo = ? where id_pedido = ? and cod_produto = ?",
          {custoCaro, idLocal, caro});

  // Transmission: asked first; the order gets its number, is sent, and the editor and the order
  // list close.
  clicar(em<QWidget>(editor, "transmitir_pedido"));
  responderSim();
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().endsWith(" enviado com sucesso!"), 20000);
  QTRY_COMPARE(route(), QString("/home"));
  const QString numero = bannerText().mid(7).chopped(21);
  ASSERT_EQ(server_->pedidos().size(), 1);
  const QJsonObject recebido = server_->pedidos()[0].toObject();
  const QString vendedor = Util::AUTH().codigo.value_or("?");
  const QString campoNumero = numero.rightJustified(6, u'0');
  EXPECT_EQ(recebido.value("pedido").toString(), campoNumero);
  EXPECT_EQ(recebido.value("codvendedor").toString(), vendedor);

  // The header: number, customer's document, term, table, representative.
  const QStringList cabecalho = recebido.value("recpedid").toString().split(u'|');
  ASSERT_EQ(cabecalho.size(), 15) << recebido.value("recpedid").toString().toStdString();
  EXPECT_EQ(cabecalho[0], campoNumero);
  EXPECT_EQ(cabecalho[1], cliente.value("cpf_cnpj").toString().rightJustified(14, u'0'));
  EXPECT_EQ(cabecalho[7], "28 DIAS   ");
  EXPECT_EQ(cabecalho[11], "TAB01");
  EXPECT_EQ(cabecalho[14], vendedor);

  // The items, one record after the other: product, quantity, price, negotiation.
  QMap<QString, QStringList> itens;
  static const QRegularExpression registroItem(
      "(\\d{6})\\|(\\d{8})\\|(\\d{6})\\|(\\d{4},\\d{2})\\|(.{10})\\|(\\w+)\\|(\\d{5},\\d{5})");
  const QString recitens = recebido.value("recitens").toString();
  qsizetype lidos = 0;
  for (auto m = registroItem.globalMatch(recitens); m.hasNext();) {
    const auto r = m.next();
    EXPECT_EQ(r.captured(1), campoNumero);
    EXPECT_EQ(r.captured(6), vendedor);
    itens.insert(r.captured(2), {r.captured(3), r.captured(4), r.captured(5)});
    lidos += r.capturedLength();
  }
  EXPECT_EQ(lidos, recitens.size()) << recitens.toStdString();
  ASSERT_EQ(itens.size(), 4) << recitens.toStdString();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(codigo(i).toStdString());
    EXPECT_EQ(itens.value(codigo(i).rightJustified(8, u'0')),
              QStringList({quantidades[i].rightJustified(6, u'0'), precoRegistro(precos[i]),
                           "TAB01     "}));
  }

  // The note and the delivery address.
  EXPECT_EQ(recebido.value("recobs").toString(),
            campoNumero + "|LOGISTICA |" + QString("ENTREGAR PELA MANHA").leftJustified(140) + "|" +
                vendedor);
  const QStringList entrega = recebido.value("receep").toString().split(u'|');
  ASSERT_EQ(entrega.size(), 9) << recebido.value("receep").toString().toStdString();
  QStringList campos;
  for (const QString& c : entrega) campos.append(c.trimmed());
  EXPECT_EQ(campos,
            QStringList({campoNumero, cliente.value("CODCLI").toString().rightJustified(5, u'0'),
                         "Avenida Paulista", "1000", "loja 2", "Bela Vista", "Sao Paulo", "SP",
                         "01310100"}));

  // The order is marked sent: the bulk send has nothing left to send.
  const Row gravado = sql("select envio, situacao from pedidos where id = ?", {numero}).value(0);
  EXPECT_EQ(gravado.value("envio").toString(), "E");
  EXPECT_EQ(gravado.value("situacao").toString(), "V");
  clicar(find<QWidget>("card_Enviar Pedidos"));
  PedidoEnviarPage* envio = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((envio = atual<PedidoEnviarPage>()) &&
                               envio->controller().state().status == PedidoEnviarStatus::loaded,
                           10000);
  for (const QVariantMap& p : envio->model()->pedidos())
    EXPECT_NE(p.value("id").toString(), numero);
  EXPECT_EQ(envio->model()->rowCount(), 0);
  EXPECT_TRUE(find<QLabel>("nenhum_pendente")->isVisible());

  // The same order once more, as a pending sale of this machine, through the bulk send: the one
  // send of an order writes the same records; only the number (the range's next one), the Base64
  // alphabet and the note records of the departments without a note (the bulk send writes every
  // department once one has a note) differ.
  const QString copia = DatabaseHelper::instance().gerarIdLocal();
  execute(
      "insert into pedidos select ?, cliente, datapedido, obs, 'A', forma_pagamento, "
      "codtabela, 'V' from pedidos where id = ?",
      {copia, numero});
  execute(
      "insert into pedidos_itens select ?, dt_lan, cod_produto, qtde, valor, obs, custo, "
      "nome_negoc from pedidos_itens where id_pedido = ?",
      {copia, numero});
  execute("insert into OBSPEDIDO select ?, sigla, nome, obs from OBSPEDIDO where id_pedido = ?",
          {copia, numero});
  execute(
      "insert into EPPPEDIDO select ?, id_cliente, cep, endereco, numero, complemento, "
      "bairro, cidade, uf from EPPPEDIDO where id_pedido = ?",
      {copia, numero});
  clicar(em<QWidget>(envio, "top_bar_back"));
  QTRY_VERIFY_WITH_TIMEOUT(atual<HomePage>(), 10000);
  clicar(find<QWidget>("card_Enviar Pedidos"));
  QTRY_VERIFY_WITH_TIMEOUT((envio = atual<PedidoEnviarPage>()) &&
                               envio->controller().state().status == PedidoEnviarStatus::loaded &&
                               envio->model()->rowCount() == 1,
                           10000);
  clicar(find<QWidget>("enviar_pedidos"));
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().startsWith("Pedidos Enviados!\n["), 20000);
  const QString segundo = bannerText().mid(19).chopped(1);
  EXPECT_EQ(segundo.toLongLong(), numero.toLongLong() + 1) << bannerText().toStdString();
  ASSERT_EQ(server_->pedidos().size(), 2);
  const QJsonObject porLote = server_->pedidos()[1].toObject();
  const QString campoSegundo = segundo.rightJustified(6, u'0');
  EXPECT_EQ(porLote.value("pedido").toString(), campoSegundo);
  // Each record block without its number fields, as a sorted list of records.
  const auto registros = [](const QJsonObject& o, const char* bloco, const QString& campo,
                            bool soComNota) {
    QString texto = o.value(bloco).toString();
    texto.replace(campo + '|', "#|");
    QStringList out = texto.split("#|", Qt::SkipEmptyParts);
    if (soComNota)
      out.erase(
          std::remove_if(out.begin(), out.end(),
                         [](const QString& r) { return r.section('|', 1, 1).trimmed().isEmpty(); }),
          out.end());
    out.sort();
    return out;
  };
  for (const char* bloco : {"recpedid", "recitens", "recobs", "receep"}) {
    SCOPED_TRACE(bloco);
    const bool notas = QByteArray(bloco) == "recobs";
    EXPECT_EQ(registros(porLote, bloco, campoSegundo, notas),
              registros(recebido, bloco, campoNumero, notas));
    EXPECT_FALSE(registros(porLote, bloco, campoSegundo, false).isEmpty());
    // The editor writes URL-safe Base64, the bulk send the standard alphabet.
    EXPECT_EQ(recebido.value("brutos").toObject().value(bloco).toString(),
              QString::fromLatin1(recebido.value(bloco).toString().toUtf8().toBase64(
                  QByteArray::Base64UrlEncoding)));
    EXPECT_EQ(porLote.value("brutos").toObject().value(bloco).toString(),
              QString::fromLatin1(porLote.value(bloco).toString().toUtf8().toBase64()));
  }
  EXPECT_GT(porLote.value("recobs").toString().count('|'),
            recebido.value("recobs").toString().count('|'));  // every department, in bulk
}

}  // namespace
