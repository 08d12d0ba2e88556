/*
 * Drives the home screen through the running application: a login as a demo representative reaches
 * the home page, whose controller imports the server's data into the local database and shows its
 * progress in a panel that replaces the menu. The fixture helpers wait for readiness before
 * returning a page, count table rows with a blocking query, and answer the import confirmation
 * dialog. The clock source can be swapped so tests can move between days. A final group drives the
 * import progress bar on its own with a fixed random value.
 */
#include "pages/home/home_page.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "framework/confirm_dialog.h"
#include "framework/messages.h"
#include "local/box.h"
#include "local/sessao.h"
#include "pages/home/widgets/loading_carregamento.h"
#include "support/app_fixture.h"
#include "util/clock.h"
#include "util/paths.h"

namespace {

class HomePageTest : public AppFixture {
 protected:
  // The clock is reset before the base teardown because a swapped source can capture a local of
  // the test by reference, like the time in the one-import-per-day test. Left in place, it would
  // outlive that local.
  void TearDown() override {
    Clock::setSourceForTests(nullptr);
    AppFixture::TearDown();
  }
  // Returns null both while no home page exists and while it is not yet ready, so QTRY loops can
  // poll it with a plain null check.
  HomePage* home() {
    HomePage* p = page<HomePage>();
    return p && p->ready() ? p : nullptr;
  }
  // Waits up to ten seconds for each screen, because start-up and the login request are
  // asynchronous.
  void loginAs(const QString& usuario) {
    start();
    QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>() && page<LoginPage>()->ready(), 10000);
    entrar(usuario, DemoServer::demoPassword());
    QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
  }
  // Waits for the import started at the home screen's start (or by the dialog) to end.
  void waitImportEnd() { QTRY_VERIFY_WITH_TIMEOUT(home()->controller().state().finalizou, 30000); }
  // Blocks on the asynchronous query with QCoro::waitFor. The table name is pasted into the SQL
  // text, and the callers here pass only the literal CLIENTES.
  int rows(const QString& table) {
    const Row r = QCoro::waitFor(
        DatabaseHelper::instance().queryFirstSelect("SELECT count(*) n FROM " + table));
    return r.value("n").toInt();
  }
  // Goes through the same path a user takes: the import button, then the confirmation dialog once
  // it exists, then its yes button.
  void importarPeloDialogo() {
    QTest::mouseClick(find<QPushButton>("importar_dados"), Qt::LeftButton);
    QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
    QTest::mouseClick(find<QWidget>("confirm_yes"), Qt::LeftButton);
  }
};

// On the first start the import runs by itself. Every line of the panel's list must end with a
// true status, and the first line is named DADOS.
TEST_F(HomePageTest, FirstStartOfTheDayImportsAndShowsTheProgressPanel) {
  loginAs(DemoServer::demoUser());
  // The panel replaces the menu while the import runs.
  QTRY_COMPARE_WITH_TIMEOUT(find<QWidget>("painel_importacao")->isVisible(), true, 10000);
  waitImportEnd();
  const HomeState s = home()->controller().state();
  ASSERT_NE(s.status, HomeStatus::error) << s.errorMessage.value_or("").toStdString();
  EXPECT_EQ(s.listImport.first().nome, "DADOS");
  for (const auto& linha : s.listImport) EXPECT_TRUE(linha.status) << linha.nome.toStdString();
  auto* lista = find<QListWidget>("linhas_importacao");
  EXPECT_EQ(lista->count(), s.listImport.size());
  auto* fechar = find<QPushButton>("clique_para_fechar");
  EXPECT_TRUE(fechar->isEnabled());
  EXPECT_GT(rows("CLIENTES"), 0);
  // The sync marker joins the day, in yyyy-MM-dd form, with the session's e-mail. It is the key
  // compared on later starts to decide whether to import again.
  EXPECT_EQ(BOX.read("sync").toString(),
            Clock::now().date().toString("yyyy-MM-dd") + Util::AUTH().email.value_or(""));
  // The defaults of the local options.
  EXPECT_EQ(BOX.read("negociacao"), QVariant(true));
  EXPECT_EQ(BOX.read("novopedido"), QVariant(false));
  EXPECT_EQ(BOX.read("faixaonline"), QVariant(QStringLiteral("0")));
  EXPECT_EQ(BOX.read("ultimopedido").toInt(), 0);

  // Closing the panel moves the state from the import's end to loaded and brings the menu back.
  QTest::mouseClick(fechar, Qt::LeftButton);
  EXPECT_EQ(home()->controller().state().status, HomeStatus::loaded);
  EXPECT_TRUE(find<QWidget>("home_menu")->isVisible());
  EXPECT_TRUE(find<QLabel>("versao")->text().startsWith("Sistema Atualizado v.: "));
}

// The clock is fixed at one morning, and only the captured local is changed later. This lets the
// test cross a day without waiting.
TEST_F(HomePageTest, OneAutomaticImportPerDayAndRepresentative) {
  QDateTime agora(QDate(2026, 12, 14), QTime(8, 0));
  Clock::setSourceForTests([&] { return agora; });
  loginAs(DemoServer::demoUser());
  waitImportEnd();

  // The marker written by the first import matches the same day and the same e-mail, so the status
  // stays initial and no import starts.
  restart();  // same day, same representative: nothing to import
  QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(home()->iniciada(), 10000);
  EXPECT_EQ(home()->controller().state().status, HomeStatus::initial);

  // One day later the date part of the marker no longer matches, so the restart imports again.
  agora = agora.addDays(1);  // the next day imports again
  restart();
  QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
  waitImportEnd();

  // Another representative on the same day has his own marker.
  home()->sair();
  QTRY_VERIFY(page<LoginPage>() && page<LoginPage>()->ready());
  // A second representative logs in on the same day. The marker now ends with this session's
  // e-mail, so the first representative's marker does not count for him.
  entrar("online", DemoServer::demoPassword());
  QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
  waitImportEnd();
  EXPECT_TRUE(BOX.read("sync").toString().endsWith(Util::AUTH().email.value_or("?")));
}

// The data endpoint is made to answer 500 after a successful first import. The import must end in
// the error state, and the rows already imported must survive.
TEST_F(HomePageTest, FailedImportShowsTheBannerAndTheMenuAndKeepsTheData) {
  loginAs(DemoServer::demoUser());
  waitImportEnd();
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  const int clientes = rows("CLIENTES");
  ASSERT_GT(clientes, 0);

  server_->setFault("get_json_dados.php", "status=500");
  importarPeloDialogo();
  QTRY_VERIFY_WITH_TIMEOUT(home()->controller().state().status == HomeStatus::error, 10000);
  EXPECT_TRUE(home()->controller().state().finalizou);
  EXPECT_EQ(bannerText(), "Erro ao buscar dados");
  EXPECT_TRUE(find<QWidget>("home_menu")->isVisible());
  EXPECT_EQ(rows("CLIENTES"), clientes);
  // The bar of the panel stops at its next tick: the import has ended.
  EXPECT_EQ(home()->barra(), nullptr);
}

// Answering no only closes the dialog; the state stays loaded.
TEST_F(HomePageTest, ImportDialogNoDoesNothing) {
  loginAs(DemoServer::demoUser());
  waitImportEnd();
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  QTest::mouseClick(find<QPushButton>("importar_dados"), Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
  QTest::mouseClick(find<QWidget>("confirm_no"), Qt::LeftButton);
  QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") == nullptr);
  EXPECT_EQ(home()->controller().state().status, HomeStatus::loaded);
}

// Each card must push its route with the listed arguments and show no banner. For example,
// Clientes passes false, and Produtos passes a map with id 0.
TEST_F(HomePageTest, EveryCardAndMenuEntryOpensItsScreen) {
  loginAs(DemoServer::demoUser());
  waitImportEnd();
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  struct Card {
    const char* name;
    QString route;
    QVariant arguments;
  };
  const Card cards[] = {
      {"card_Pedidos", "/pedido", {}},
      {"card_Clientes", "/cliente", false},  // browse mode
      {"card_Produtos", "/produto", QVariantMap{{"id", 0}}},
      {"card_Titulos", "/titulo", {}},
      {"card_Enviar Pedidos", "/pedido/enviar", {}},
      {"card_Vendas", "/venda", {}},
  };
  for (const Card& c : cards) {
    SCOPED_TRACE(c.name);
    // The arguments are compared as QVariant, so an empty QVariant, false and a map each have to
    // match exactly.
    QTest::mouseClick(find<QWidget>(c.name), Qt::LeftButton);
    EXPECT_EQ(route(), c.route);
    EXPECT_EQ(nav()->arguments(), c.arguments);
    EXPECT_TRUE(bannerText().isEmpty());
    nav()->pop();
    // Waits until the route is back at /home before the next card, so the next click lands on the
    // home page.
    QTRY_COMPARE(route(), QStringLiteral("/home"));
  }
  // The settings and policy entries of the menu open on top and come back.
  const auto settings = ConfigMenuTile::settingsTiles(home()->tiles());
  // Only the first two settings entries are tried here; the third one logs out, and the logout
  // test covers it.
  for (int i : {0, 1}) {
    settings[i].action();
    EXPECT_EQ(route(), i == 0 ? "/configuracao" : "/politica-privacidade");
    nav()->pop();
    QTRY_COMPARE(route(), QStringLiteral("/home"));
  }
}

// Logging out replaces the whole stack with /auth. A pop then has nothing below it, and both the
// stored session and the in-memory one are gone.
TEST_F(HomePageTest, LogoutClearsTheSessionAndCannotGoBack) {
  loginAs(DemoServer::demoUser());
  waitImportEnd();
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  // The settings menu holds the three settings entries, in order; the cards hold the others.
  const auto settings = ConfigMenuTile::settingsTiles(home()->tiles());
  ASSERT_EQ(settings.size(), 3);
  EXPECT_EQ(settings[0].label, "Configurações");
  EXPECT_EQ(settings[2].label, "Sair");
  EXPECT_EQ(ConfigMenuTile::cardTiles(home()->tiles()).size(), 6);

  settings[2].action();  // "Sair"
  QTRY_VERIFY(page<LoginPage>() && page<LoginPage>()->ready());
  EXPECT_EQ(route(), "/auth");
  EXPECT_FALSE(nav()->canPop());
  nav()->pop();
  EXPECT_EQ(route(), "/auth");
  EXPECT_FALSE(BOX.read("auth").isValid());
  EXPECT_FALSE(Util::AUTH().codigo.has_value());
  // The session check keeps the form: nobody is logged in.
  EXPECT_EQ(page<LoginPage>()->controller().state().status, LoginStatus::initial);
}

// A session whose record has no e-mail has no database file and nothing to import into: the home
// screen says so and what to do, and "Importar Dados" says it again instead of fetching data.
TEST_F(HomePageTest, ASessionWithoutAnEmailIsToldWhyThereIsNoLocalData) {
  // The session is saved straight to storage, with a code and a name but no e-mail, so the start
  // goes to the home screen without a login.
  AuthModel sessao;
  sessao.codigo = QStringLiteral("7");
  sessao.nome = QStringLiteral("Representante sem e-mail");
  Util::salvarSessao(sessao);
  start();
  QTRY_VERIFY_WITH_TIMEOUT(home() && home()->iniciada(), 10000);
  auto* aviso = find<QLabel>("aviso_home");
  ASSERT_TRUE(aviso);
  QTRY_VERIFY(aviso->isVisible());
  EXPECT_TRUE(
      aviso->text().startsWith("Esta sessão não tem e-mail: sem ele não há banco de dados "
                               "local neste computador nem importação de dados."))
      << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("\"Sair\""));
  EXPECT_EQ(bannerText(), aviso->text());
  EXPECT_EQ(BOX.read("sync").toString(), QString());  // no import was started
  // Without an e-mail no database file is created in the documents folder.
  EXPECT_TRUE(QDir(Paths::documents()).entryList({"*.db"}, QDir::Files).isEmpty());

  // The banner from the start is removed first, so the comparison after the dialog can only pass
  // if the import attempt shows the warning again.
  delete Messages::current();
  importarPeloDialogo();
  QTRY_COMPARE(bannerText(), aviso->text());
  EXPECT_TRUE(find<QWidget>("home_menu")->isVisible());
  EXPECT_TRUE(home()->controller().state().finalizou);
  EXPECT_TRUE(QDir(Paths::documents()).entryList({"*.db"}, QDir::Files).isEmpty());
}

// Each tick adds 0.03 plus 0.02 times the random value, for at most twenty ticks. After that, or
// once the import has ended, the next tick jumps to 1.0 and stops the bar.
TEST(LoadingCarregamento, CreepsAtMostTwentyTicksThenJumpsToTheEnd) {
  struct Case {
    double random;
    int ticksBeforeEnd;
    bool finalizaEm3;
  };
  // With random 0.999, twenty ticks add up to about 0.9996, still under 1.0, and tick 21 jumps to
  // the end. With random 0.5 and the end marked before the fourth tick, three ticks reach 0.12 and
  // the fourth jumps to the end.
  for (const Case c : {Case{0.0, 20, false}, Case{0.999, 20, false}, Case{0.5, 3, true}}) {
    LoadingCarregamento bar;
    bar.setRandom([&] { return c.random; });
    for (int i = 0; i < 25; ++i) {
      if (c.finalizaEm3 && i == 3) bar.setFinalizou(true);
      const double antes = bar.progress();
      bar.tick();
      if (i < c.ticksBeforeEnd) {
        EXPECT_NEAR(bar.progress() - antes, 0.03 + 0.02 * c.random, 1e-9);
        EXPECT_LE(bar.progress(), 1.0);
      } else {
        EXPECT_EQ(bar.progress(), 1.0);
        EXPECT_FALSE(bar.running());
      }
    }
    EXPECT_EQ(bar.percentText(), "100%");
  }
  LoadingCarregamento bar;
  bar.setRandom([] { return 0.5; });
  bar.tick();  // 0.04
  // A single tick with random 0.5 adds 0.03 + 0.01 = 0.04, which the bar shows as 4%.
  EXPECT_EQ(bar.percentText(), "4%");
}

}  // namespace
