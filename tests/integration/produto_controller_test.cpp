#include "features/produto/produto_controller.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>
#include <memory>

#include "features/produto/produtos_repository_impl.h"
#include "fotos/fotos_produto.h"
#include "rest_cliente/api_client.h"
#include "support/database_fixture.h"
#include "support/demo_server.h"
#include "support/produtos_fixture.h"
#include "support/with_demo_server.h"
#include "util/clock.h"

namespace {

using Tipo = ProdutoController::ResultadoAdicao::Tipo;

QStringList codigos(const RowTable& rows) {
  QStringList out;
  for (qsizetype i = 0; i < rows.size(); ++i) out.append(rows.text(i, "codigo"));
  return out;
}

// The products, prices and orders of ProdutosFixture in a real database file, and the stand-in
// company server for the stock and the photos.
class ProdutoControllerTest : public WithDemoServer<DatabaseFixture> {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
    AuthModel auth = Util::AUTH();
    auth.id_empresa = "1";
    auth.mostrarestoque = "1";
    auth.ftpfotos = server_->rootUrl();
    Util::setAUTH(auth);
    await(ProdutosFixture::preencher());
    api_ = std::make_shared<ApiClient>(server_->baseUrl());
    novo();
  }
  // A fresh controller, as each visit of a screen has.
  void novo() {
    estados_.clear();
    controller_ =
        std::make_unique<ProdutoController>(std::make_shared<ProdutosRepositoryImpl>(api_));
    QObject::connect(controller_.get(), &ControllerBase::stateChanged,
                     [this] { estados_.append(controller_->state()); });
  }
  void TearDown() override {
    controller_.reset();
    Clock::setSourceForTests(nullptr);
    DatabaseFixture::TearDown();
  }

  ProdutoController& c() { return *controller_; }

  RowTable buscar(const QString& texto, bool alfa, const QString& filtro = {}, bool inicio = false,
                  const QString& pedido = {}) {
    ProdutoController::Busca b;
    b.idPedido = pedido;
    b.isAlfa = alfa;
    b.isInit = inicio;
    b.search = texto;
    b.subFilter = filtro;
    await(c().loadProdutos(b));
    EXPECT_EQ(c().state().status, ProdutoStatus::loaded);
    return c().state().produtos;
  }

  QList<Row> itens(const QString& pedido) {
    return await(db().queryRows(
        "select * from pedidos_itens where id_pedido = ? order by cod_produto", {pedido}));
  }

  // Prices of the product and the chosen table, as the detail has them before adding.
  void prepararPrecos(const QString& codigo, const QString& tabela) {
    const QVariantMap produto = ProdutosFixture::produto(codigo);
    await(c().findNegociasByProduto(produto));
    await(c().validarPopUp(produto));  // after the one the opening started beside
    c().selecionarPreco(tabela);
  }

  ProdutoController::ResultadoAdicao adicionar(const QString& codigo, const QString& quantidade,
                                               const QString& st = "1", bool edit = false,
                                               const QString& pedido = "100") {
    ProdutoController::Adicao a;
    a.produto = ProdutosFixture::produto(codigo);
    a.idPedido = pedido;
    a.st = st;
    a.edit = edit;
    a.quantidade = quantidade;
    return await(c().confirmarAdicao(a));
  }

  std::shared_ptr<ApiClient> api_;
  std::unique_ptr<ProdutoController> controller_;
  QList<ProdutoState> estados_;
};

TEST_F(ProdutoControllerTest, ANumberFindsItsCodeFirstThenCodesContainingItThenTheText) {
  const struct {
    const char* texto;
    bool alfa;
    QString filtro;
    bool inicio;
    QStringList esperado;
  } cases[] = {
      // The number as a code: leading zeros do not matter, and it wins over "1234" and "5123".
      {"123", false, "", false, {"00123"}},
      {" 0123 ", true, "", false, {"00123"}},
      // No code equals 23: the codes containing it, by name.
      {"23", false, "", false, {"00123", "5123", "1234"}},
      // No code equals or contains 555: ALF looks in the names, NUM finds nothing.
      {"555", true, "", false, {"77"}},
      {"555", false, "", false, {}},
      // "Busca Início": the beginning of the name only.
      {"CAF", true, "", true, {"77", "5123"}},
      {"caf", true, "", false, {"88", "77", "5123"}},
      // The class filter holds in every step: 00123 is not a promotion, 1234 contains 123.
      {"123", false, "P", false, {"1234"}},
      {"", true, "P", false, {"88", "1234"}},
      {"", true, "N", false, {"5123"}},
      {"", false, "", false, {"88", "00123", "77", "5123", "99", "1234"}},
      // Typed text is bound, never spliced.
      {"D'AVILA", true, "", false, {"99"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QStringLiteral("%1 alfa=%2 filtro=%3 inicio=%4")
                     .arg(k.texto)
                     .arg(k.alfa)
                     .arg(k.filtro)
                     .arg(k.inicio)
                     .toStdString());
    EXPECT_EQ(codigos(buscar(k.texto, k.alfa, k.filtro, k.inicio)), k.esperado);
  }
}

TEST_F(ProdutoControllerTest, MixIsWhatOtherOrdersBoughtWithTheLastProductAdded) {
  // An order without items has no mix, whatever is typed.
  EXPECT_TRUE(buscar("ARROZ", true, "M", false, "100").isEmpty());

  // Order 100 added 88 first and 1234 last: 1234 is the anchor.
  await(ProdutosFixture::item("100", "2026-12-14 10:00", "88"));
  await(ProdutosFixture::item("100", "2026-12-14 10:05", "1234"));
  // Other orders with the anchor: 00123 twice, 5123 and 77 once; 99 only beside another code.
  for (const auto& [pedido, codigo] : QList<std::pair<QString, QString>>{{"200", "1234"},
                                                                         {"200", "00123"},
                                                                         {"200", "5123"},
                                                                         {"300", "1234"},
                                                                         {"300", "00123"},
                                                                         {"400", "1234"},
                                                                         {"400", "77"},
                                                                         {"500", "00123"},
                                                                         {"500", "99"}})
    await(ProdutosFixture::item(pedido, "2026-12-13 09:00", codigo));
  // The anchor itself is left out; the rows come in table order.
  EXPECT_EQ(codigos(buscar("qualquer", false, "M", false, "100")),
            (QStringList{"00123", "5123", "77"}));
  // The order's id as stored: "0100" is another order, with no items.
  EXPECT_TRUE(buscar("qualquer", false, "M", false, "0100").isEmpty());
  // An id is a value, never SQL.
  EXPECT_TRUE(codigos(await(db().obterMixProdutos("100' OR '1'='1"))).isEmpty());
}

TEST_F(ProdutoControllerTest, OnlyTheNewestOfOverlappingSearchesIsShown) {
  ProdutoController::Busca arroz;
  arroz.search = "ARROZ";
  ProdutoController::Busca cafe;
  cafe.search = "CAFE";
  // The database thread is held busy first, so that both searches are asked before either is
  // answered (a fast answer would otherwise come before the second search is even asked).
  QCoro::Task<QVariant> ocupado = db().run([](SqliteConnection&) {
    QThread::msleep(150);
    return QVariant();
  });
  QCoro::Task<void> primeira = c().loadProdutos(arroz);
  QCoro::Task<void> segunda = c().loadProdutos(cafe);
  await(std::move(primeira));
  await(std::move(segunda));
  await(std::move(ocupado));
  QList<QStringList> carregados;
  for (const ProdutoState& s : estados_)
    if (s.status == ProdutoStatus::loaded) carregados.append(codigos(s.produtos));
  EXPECT_EQ(carregados, (QList<QStringList>{{"88", "77", "5123"}}));
}

TEST_F(ProdutoControllerTest, AFailedReadSaysSoAndKeepsTheRowsShown) {
  buscar("", true);
  ASSERT_EQ(c().state().produtos.size(), 6);
  login(std::nullopt);  // no representative: no database to read
  ProdutoController::Busca b;
  await(c().loadProdutos(b));
  EXPECT_EQ(c().state().status, ProdutoStatus::error);
  EXPECT_EQ(c().state().errorMessage, "Erro ao buscar os Produtos");
  EXPECT_EQ(c().state().produtos.size(), 6);
}

TEST_F(ProdutoControllerTest, ExistenceCheckRefusesAProductAlreadyInTheOrder) {
  await(ProdutosFixture::item("100", "2026-12-14 10:00", "88"));
  EXPECT_TRUE(await(c().existeProdutoPedido("88", "100")));
  EXPECT_EQ(c().state().status, ProdutoStatus::error);
  EXPECT_EQ(c().state().errorMessage, "Produto já existe na Lista, verifique!");
  EXPECT_EQ(c().state().errors, QStringList{"Produto já existe na Lista, verifique!"});

  EXPECT_FALSE(await(c().existeProdutoPedido("88", "200")));
  EXPECT_FALSE(await(c().existeProdutoPedido("1234", "100")));
  EXPECT_EQ(c().state().status, ProdutoStatus::loaded);
}

TEST_F(ProdutoControllerTest, PriceRowsAreTheProductsTablesThatAreNegotiations) {
  await(c().findNegociasByProduto(ProdutosFixture::produto("00123")));
  QStringList tabelas;
  for (const Row& r : c().state().prazos) tabelas.append(r.value("tbpreco").toString());
  tabelas.sort();
  EXPECT_EQ(tabelas, (QStringList{"ATACADO", "TAB01"}));
  const qsizetype i = c().state().prazos.at(0).value("tbpreco") == "TAB01" ? 0 : 1;
  const Row tab01 = c().state().prazos.at(i);
  EXPECT_EQ(tab01.value("valor"), "10.00");
  EXPECT_EQ(tab01.value("custo"), "6.2");
  EXPECT_EQ(tab01.value("st"), "1,50");

  QVariantMap semNumero = ProdutosFixture::produto("00123");
  semNumero["codigo"] = "ABC";
  await(c().findNegociasByProduto(semNumero));
  EXPECT_TRUE(c().state().prazos.isEmpty());
}

TEST_F(ProdutoControllerTest, PendingIssuesComeTogetherInOneError) {
  const struct {
    const char* codigo;
    QStringList motivos;
  } cases[] = {
      {"00123", {}},
      {"5123",
       {"- Estoque está zerado",
        "- Não existe negociação para o produto selecionado, escolha outro",
        "- Estoque com risco (Abaixo de 1 semana) e não existe pedido de compra!"}},
      {"77",
       {"- Valor está zerado",
        "- Não existe negociação para o produto selecionado, escolha outro"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.codigo);
    novo();
    const QVariantMap produto = ProdutosFixture::produto(k.codigo);
    await(c().findNegociasByProduto(produto));
    // The opening started the check beside the rest; this one runs after it on the same data.
    await(c().validarPopUp(produto));
    QList<ProdutoState> erros;
    for (const ProdutoState& e : estados_)
      if (e.status == ProdutoStatus::error) erros.append(e);
    EXPECT_EQ(erros.isEmpty(), k.motivos.isEmpty());
    for (const ProdutoState& e : erros) {
      EXPECT_EQ(e.errorMessage, "Existem pendências");
      EXPECT_EQ(e.errors, k.motivos);
    }
    EXPECT_NE(c().state().status, ProdutoStatus::loading);
  }
}

TEST_F(ProdutoControllerTest, TheOpeningPublishesThePendingIssuesOnce) {
  // The check runs beside the later opening steps; their records must not repeat its error
  // (each repetition would open the dialog again).
  for (int vez = 0; vez < 5; ++vez) {
    novo();
    await(c().carregarDetalhe(ProdutosFixture::produto("5123"), "100", false));
    QTest::qWait(20);
    int erros = 0;
    for (const ProdutoState& e : estados_) erros += e.status == ProdutoStatus::error;
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(c().state().precoSelecionado, "PADRAO");
    EXPECT_NE(c().state().status, ProdutoStatus::loading);
  }
}

TEST_F(ProdutoControllerTest, PreselectedTableFollowsTheOrderWhenNegociacaoIsOn) {
  await(ProdutosFixture::item("100", "2026-12-14 10:00", "88", "ATACADO"));
  await(ProdutosFixture::item("100", "2026-12-14 10:05", "1234", "TAB01"));
  // Two items of the same minute: the one added last is the latest.
  await(ProdutosFixture::item("300", "2026-12-14 11:00", "1234", "TAB01"));
  await(ProdutosFixture::item("300", "2026-12-14 11:00", "88", "ATACADO"));
  // An online number with a leading zero is its own order, not the one without the zero.
  await(ProdutosFixture::item("0120051", "2026-12-14 12:00", "88", "ATACADO"));
  await(ProdutosFixture::item("120051", "2026-12-14 12:00", "1234", "TAB01"));
  const struct {
    bool negociacao;
    const char* pedido;
    bool edit;
    const char* codigo;
    const char* tabela;
  } cases[] = {
      {true, "100", false, "00123", "TAB01"},   // a new item: the order's latest item
      {true, "100", true, "88", "ATACADO"},     // an edited item: its own table
      {true, "200", false, "00123", "PADRAO"},  // an order without items: the company's
      {true, "300", false, "00123", "ATACADO"},  {false, "100", false, "00123", "PADRAO"},
      {false, "100", true, "88", "PADRAO"},      {true, "0120051", false, "00123", "ATACADO"},
      {true, "120051", false, "00123", "TAB01"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 %2 %3").arg(k.negociacao).arg(k.pedido, k.codigo).toStdString());
    BOX.write("negociacao", k.negociacao);
    novo();
    await(c().buscarNegociacaoPadrao(k.pedido, k.edit, k.codigo));
    EXPECT_EQ(c().state().status, ProdutoStatus::loaded);
    EXPECT_EQ(c().state().precoSelecionado, k.tabela);
  }
}

TEST_F(ProdutoControllerTest, StockComesFromTheServerOnlyForTheSameProduct) {
  const auto corpo = [](const QByteArray& json) {
    return "body=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json)));
  };
  const struct {
    const char* nome;
    const char* codigo;
    QString fault;
    std::optional<QString> saldo;
  } cases[] = {
      {"the stand-in's balance", "1", {}, "37 Un."},
      {"zero", "7", {}, "0 Un."},
      {"leading zeros", "0001", {}, "37 Un."},
      {"halves away from zero", "1", corpo(R"({"result":[{"codigo_produto":"1","saldo":"2.5"}]})"),
       "3 Un."},
      {"another product", "1", corpo(R"({"result":[{"codigo_produto":"2","saldo":"5"}]})"), {}},
      {"no result", "1", corpo("{}"), {}},
      {"empty result", "1", corpo(R"({"result":[]})"), {}},
      {"not json", "1", "nojson=1", {}},
      {"server error", "1", "status=500", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.nome);
    server_->reset();
    if (!k.fault.isEmpty()) server_->setFault("get_estoque.php", k.fault);
    novo();
    await(c().atualizarSaldoProduto(k.codigo));
    // Whatever the answer, the refresh ends quietly: no banner.
    EXPECT_EQ(c().state().status, ProdutoStatus::loaded);
    EXPECT_FALSE(c().state().errorMessage.has_value());
    EXPECT_EQ(c().state().saldoEstoque, k.saldo);
  }
}

TEST_F(ProdutoControllerTest, OpeningAsksForStockOnlyWhenTheSessionSaysSo) {
  // A one-time fault left on the stock endpoint tells afterwards whether a request came.
  const auto pedidoFeito = [] {
    QNetworkAccessManager nam;
    QNetworkReply* reply =
        nam.get(QNetworkRequest(QUrl(server_->baseUrl() + "get_estoque.php?ie=1&codpro=1")));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(5000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status != 599;  // the fault was taken by an earlier request
  };
  for (const char* mostrar : {"0", "1"}) {
    SCOPED_TRACE(mostrar);
    server_->reset();
    server_->setFault("get_estoque.php", "status=599&times=1");
    AuthModel auth = Util::AUTH();
    auth.mostrarestoque = mostrar;
    Util::setAUTH(auth);
    novo();
    await(c().carregarDetalhe(ProdutosFixture::produto("00123"), "100", false));
    EXPECT_EQ(pedidoFeito(), QString(mostrar) == "1");
    EXPECT_FALSE(c().state().saldoEstoque.has_value());
  }
}

TEST_F(ProdutoControllerTest, PhotoIsShownWhenAFileIsThereAfterTheDownload) {
  const QString pasta = FotosProduto::pastaFotos();
  const QByteArray antiga = "\x89PNG foto guardada antes";
  const struct {
    const char* nome;
    const char* arquivo;
    bool guardadaAntes;
    QString fault;
    bool mostrada;
    QByteArray inicio;  // how the stored file begins afterwards
  } cases[] = {
      // 404 for the JPEG, then the PNG: stored under the "_hq.jpg" name and shown.
      {"png after 404", "p13_hq.jpg", false, {}, true, "\x89PNG"},
      {"jpeg", "p11_hq.jpg", false, {}, true, "\xFF\xD8"},
      // A page instead of a picture leaves the earlier photo, which is shown.
      {"html", "p15_hq.jpg", true, {}, true, antiga},
      {"cut midway", "p11_hq.jpg", true, "abort=1", true, antiga},
      {"3xx body", "p11_hq.jpg", true, "redirect=302", true, "\xFF\xD8"},
      {"missing, none before", "p17_hq.jpg", false, {}, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.nome);
    server_->reset();
    if (!k.fault.isEmpty()) server_->setFault("fotos", k.fault);
    const QString caminho = QDir(pasta).filePath(k.arquivo);
    QFile::remove(caminho);
    if (k.guardadaAntes) {
      QDir().mkpath(pasta);
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(antiga);
    }
    novo();
    await(c().requestPermission(k.arquivo));
    EXPECT_EQ(c().state().status, ProdutoStatus::loaded);
    if (k.mostrada) {
      EXPECT_EQ(c().state().img, caminho);
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll().startsWith(k.inicio));
    } else {
      EXPECT_FALSE(c().state().img.has_value());
    }
  }
}

TEST_F(ProdutoControllerTest, AddingChecksTableQuantityMinimumAndMultipleBeforeWriting) {
  Clock::setSourceForTests([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 5, 31)); });
  const struct {
    const char* nome;
    const char* codigo;
    const char* tabela;
    const char* quantidade;
    Tipo tipo;
    QString mensagem;
    std::optional<QString> caixa;  // the quantity box afterwards
  } cases[] = {
      {"no such table", "00123", "OUTRA", "5", Tipo::erro, "Favor selecionar uma negociação", {}},
      {"zero", "00123", "TAB01", "0", Tipo::erro, "Favor informar uma quantidade válida", {}},
      {"text", "00123", "TAB01", "dez", Tipo::erro, "Favor informar uma quantidade válida", {}},
      {"decimals", "00123", "TAB01", "2,5", Tipo::erro, "Favor informar uma quantidade válida", {}},
      {"negative", "00123", "TAB01", "-5", Tipo::erro, "Favor informar uma quantidade válida", {}},
      // The item record holds six digits: a larger quantity would reach the back office cut.
      {"over the record's field",
       "00123",
       "TAB01",
       "1000000",
       Tipo::erro,
       "Quantidade máxima (999999) ultrapassada, verifique!",
       {}},
      {"beyond any integer",
       "00123",
       "TAB01",
       "123456789012345678901234567890",
       Tipo::erro,
       "Quantidade máxima (999999) ultrapassada, verifique!",
       {}},
      {"minimum",
       "00123",
       "ATACADO",
       "6",
       Tipo::aviso,
       "Quantidade mínima (10) não atingida, verifique!",
       {}},
      {"off the multiple", "1234", "TAB01", "30", Tipo::aviso,
       "Quantidade atualizada para 24, sendo uma quantidade do múltiplo - 12.0", "24"},
      {"below the multiple", "1234", "TAB01", "5", Tipo::aviso,
       "Quantidade atualizada para 1, sendo uma quantidade do múltiplo - 12.0", "1"},
      {"one again", "1234", "TAB01", "1", Tipo::aviso,
       "Quantidade atualizada para 1, sendo uma quantidade do múltiplo - 12.0", "1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.nome);
    prepararPrecos(k.codigo, k.tabela);
    const auto r = adicionar(k.codigo, k.quantidade);
    EXPECT_EQ(r.tipo, k.tipo);
    EXPECT_EQ(r.mensagem, k.mensagem);
    EXPECT_EQ(r.quantidade, k.caixa);
    EXPECT_NE(c().state().status, ProdutoStatus::added);
    EXPECT_TRUE(itens("100").isEmpty());
  }

  // Enter with an empty box does nothing.
  ProdutoController::Adicao vazio;
  vazio.produto = ProdutosFixture::produto("00123");
  vazio.idPedido = "100";
  vazio.porEnter = true;
  EXPECT_EQ(await(c().confirmarAdicao(vazio)).tipo, Tipo::nada);

  // The largest quantity the record holds is written.
  prepararPrecos("00123", "TAB01");
  ASSERT_EQ(adicionar("00123", "999999", "1", false, "150").tipo, Tipo::enviado);
  ASSERT_EQ(itens("150").size(), 1);
  EXPECT_EQ(itens("150")[0].value("qtde"), "999999");

  // On the multiple: written as it is.
  prepararPrecos("1234", "TAB01");
  const auto r = adicionar("1234", "24");
  EXPECT_EQ(r.tipo, Tipo::enviado);
  EXPECT_EQ(r.quantidade, "24");
  EXPECT_EQ(c().state().status, ProdutoStatus::added);
  const QList<Row> gravados = itens("100");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("qtde"), "24");
  EXPECT_EQ(gravados[0].value("dt_lan"), "2026-12-14 08:05");
  EXPECT_EQ(gravados[0].value("nome_negoc"), "TAB01");
  EXPECT_EQ(gravados[0].value("obs"), "");
  EXPECT_EQ(gravados[0].value("custo"), "7.0");
}

TEST_F(ProdutoControllerTest, PriceWithOrWithoutSTIsWrittenAsTheShortestDecimal) {
  for (const auto& [st, pedido, valor] :
       QList<std::tuple<QString, QString, QString>>{{"1", "100", "11.5"}, {"0", "200", "10.0"}}) {
    SCOPED_TRACE(st.toStdString());
    prepararPrecos("00123", "TAB01");
    ASSERT_EQ(adicionar("00123", "3", st, false, pedido).tipo, Tipo::enviado);
    const QList<Row> gravados = itens(pedido);
    ASSERT_EQ(gravados.size(), 1);
    EXPECT_EQ(gravados[0].value("valor"), valor);
    EXPECT_EQ(gravados[0].value("custo"), "6.2");
    EXPECT_EQ(gravados[0].value("qtde"), "3");
    EXPECT_EQ(gravados[0].value("cod_produto"), "00123");
  }
  // A 17-digit local order id is kept whole; an online number keeps its leading zero, and the
  // item goes to that order, not to the one the number names without it.
  for (const QString pedido : {"20261214080531123", "0120051"}) {
    SCOPED_TRACE(pedido.toStdString());
    prepararPrecos("99", "TAB01");
    ASSERT_EQ(adicionar("99", "2", "1", false, pedido).tipo, Tipo::enviado);
    EXPECT_EQ(itens(pedido).size(), 1);
  }
  EXPECT_TRUE(itens("120051").isEmpty());

  // A price that cannot be read writes nothing, and says so.
  await(db().updateQuery("update TABPRECO set valor = 'doze' where tbpreco = 'TAB01'"));
  prepararPrecos("00123", "TAB01");
  const auto r = adicionar("00123", "3", "1", false, "300");
  EXPECT_EQ(r.tipo, Tipo::erro);
  EXPECT_EQ(r.mensagem, "Erro ao adicionar o produto ao pedido");
  EXPECT_TRUE(itens("300").isEmpty());
}

TEST_F(ProdutoControllerTest, AProductAlreadyInTheOrderIsRefusedUnlessItIsBeingEdited) {
  await(ProdutosFixture::item("100", "2026-12-14 10:00", "00123", "ATACADO", "10"));
  prepararPrecos("00123", "TAB01");
  EXPECT_EQ(adicionar("00123", "3").tipo, Tipo::enviado);
  EXPECT_EQ(c().state().status, ProdutoStatus::error);
  EXPECT_EQ(c().state().errors, QStringList{"Produto já existe na Lista, verifique!"});
  QList<Row> gravados = itens("100");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("qtde"), "10");

  // Editing: the item's quantity, prices and table change; it stays one row.
  QVariantMap editado = ProdutosFixture::produto("00123");
  editado["desc2"] = "10";
  editado["multi"] = "1";
  ProdutoController::Adicao a;
  a.produto = editado;
  a.idPedido = "100";
  a.st = "1";
  a.edit = true;
  a.quantidade = "4";
  EXPECT_EQ(await(c().confirmarAdicao(a)).tipo, Tipo::enviado);
  EXPECT_EQ(c().state().status, ProdutoStatus::added);
  gravados = itens("100");
  ASSERT_EQ(gravados.size(), 1);
  EXPECT_EQ(gravados[0].value("qtde"), "4");
  EXPECT_EQ(gravados[0].value("valor"), "11.5");
  EXPECT_EQ(gravados[0].value("nome_negoc"), "TAB01");

  // An edited item that left the order meanwhile is not reported as saved.
  await(db().deleteCustom("pedidos_itens", "id_pedido = ?", {"100"}));
  EXPECT_EQ(await(c().confirmarAdicao(a)).tipo, Tipo::enviado);
  EXPECT_EQ(c().state().status, ProdutoStatus::error);
  EXPECT_EQ(c().state().errorMessage, "Produto não encontrado no pedido, verifique!");
  EXPECT_TRUE(itens("100").isEmpty());
}

TEST_F(ProdutoControllerTest, TheMinimumIsFoundTheWayThePricesAreWhateverTheLeadingZeros) {
  // The price list writes the codes otherwise than the products: "00123" priced as "123", "88"
  // as "0088". The price is offered; its minimum must hold as well.
  await(db().updateQuery("update TABPRECO set idprod = '123' where idprod = '00123'"));
  await(
      db().updateQuery("update TABPRECO set idprod = '0088', desc1 = '5' where idprod = '88' and "
                       "tbpreco = 'ATACADO'"));
  const struct {
    const char* codigo;
    const char* pedido;
    const char* abaixo;
    QString aviso;
    const char* minimo;
  } cases[] = {
      {"00123", "610", "6", "Quantidade mínima (10) não atingida, verifique!", "10"},
      {"88", "620", "4", "Quantidade mínima (5) não atingida, verifique!", "5"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.codigo);
    prepararPrecos(k.codigo, "ATACADO");
    ASSERT_TRUE(c().precoEscolhido().has_value());
    auto r = adicionar(k.codigo, k.abaixo, "1", false, k.pedido);
    EXPECT_EQ(r.tipo, Tipo::aviso);
    EXPECT_EQ(r.mensagem, k.aviso);
    EXPECT_TRUE(itens(k.pedido).isEmpty());
    r = adicionar(k.codigo, k.minimo, "1", false, k.pedido);
    EXPECT_EQ(r.tipo, Tipo::enviado);
    ASSERT_EQ(itens(k.pedido).size(), 1);
    EXPECT_EQ(itens(k.pedido)[0].value("qtde"), k.minimo);
  }
}

TEST_F(ProdutoControllerTest, EditingAnItemOfAProductWithoutAMultipleTakesAnyQuantity) {
  // The editor hands the item's quantity in desc2 and the product's multiple in multi; a
  // product without one (blank or NULL) must not be sold in multiples of the item's quantity.
  for (const QVariant& semMultiplo : {QVariant(QString()), QVariant()}) {
    SCOPED_TRACE(semMultiplo.isNull() ? "NULL" : "blank");
    await(db().deleteCustom("pedidos_itens", "id_pedido = ?", {"700"}));
    await(ProdutosFixture::item("700", "2026-12-14 10:00", "00123", "TAB01", "7"));
    QVariantMap editado = ProdutosFixture::produto("00123");
    editado["desc2"] = "7";
    editado["multi"] = semMultiplo;
    prepararPrecos("00123", "TAB01");
    ProdutoController::Adicao a;
    a.produto = editado;
    a.idPedido = "700";
    a.st = "1";
    a.edit = true;
    a.quantidade = "5";
    const auto r = await(c().confirmarAdicao(a));
    EXPECT_EQ(r.tipo, Tipo::enviado) << r.mensagem.toStdString();
    EXPECT_EQ(c().state().status, ProdutoStatus::added);
    ASSERT_EQ(itens("700").size(), 1);
    EXPECT_EQ(itens("700")[0].value("qtde"), "5");
  }
}

}  // namespace
