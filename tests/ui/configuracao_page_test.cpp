/*
 * Drives ConfiguracaoPage end to end inside the session app fixture: opening it by route, editing
 * fields and check boxes, answering confirmation dialogs, then reading the banner, the key store
 * BOX and the session from Util::AUTH. Small helpers wrap the object-name lookups and the dialog
 * answering, so each test reads as a sequence of user steps. Backup and restore tests start a
 * local FtpServer and point the install settings at it through usarFtp, and TearDown reloads the
 * default install settings so one test's FTP target does not leak into the next. Several tests
 * restart the app to prove that saved values and the chosen database file persist.
 */
#include "pages/configuracao/configuracao_page.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QToolButton>

#include "framework/notice_dialog.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "support/ftp_server.h"
#include "support/sessao_app_fixture.h"
#include "widgets/top_bar.h"

namespace {

class ConfiguracaoPageTest : public SessaoAppFixture {
 protected:
  void TearDown() override {
    // The base teardown runs first, and the install settings are reset only after it has finished
    // with them.
    SessaoAppFixture::TearDown();
    InstallSettings::setCurrent(InstallSettings::load(QString(), QProcessEnvironment()));
  }

  // Opens the page by route and blocks up to 10 seconds until its controller reports loaded, so
  // callers can read the fields at once.
  ConfiguracaoPage* abrirConfiguracao() {
    ConfiguracaoPage* p = abrir<ConfiguracaoPage>("/configuracao");
    // The wait sits in a void lambda because the verify macro returns from the enclosing function
    // on failure, which would not compile in a function that returns a pointer.
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(p->controller().state().status == ConfiguracaoStatus::loaded, 10000);
    }();
    return p;
  }
  template <class T = QWidget>
  T* w(const char* nome) const {
    T* widget = find<T>(nome);
    EXPECT_NE(widget, nullptr) << nome;
    return widget;
  }
  void clicar(const char* nome) { QTest::mouseClick(w<QWidget>(nome), Qt::LeftButton); }
  QCheckBox* caixa(const char* nome) { return w<QCheckBox>(nome); }
  void voltar() {
    QTest::mouseClick(page<ConfiguracaoPage>()->findChild<TopBar*>()->backButton(), Qt::LeftButton);
  }
  // Waits for the named confirmation and answers it.
  void responderDialogo(const QString& titulo, bool sim) {
    [&] { QTRY_VERIFY_WITH_TIMEOUT(dialogo(titulo) != nullptr, 10000); }();
    responder(dialogo(titulo), sim);
    [&] { QTRY_VERIFY(dialogo(titulo) == nullptr); }();
  }
  // FTP settings of `ftp`, keeping the stand-in company server.
  void usarFtp(const InstallSettings& ftp) {
    // Takes the given FTP settings but sets the server URL back to the fixture's server_, so only
    // the FTP part of the settings changes.
    InstallSettings s = ftp;
    s.applyArguments({"--server-url=" + server_->baseUrl()});
    InstallSettings::setCurrent(s);
  }
  // SHA-256 of a file's bytes, or an empty array when it cannot be opened.
  static QByteArray hashDe(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
  }
  // The local database file is named after the session's e-mail.
  QString arquivoLocal() const { return store_->path("documents/rep@vendrix.test.db"); }
};

TEST_F(ConfiguracaoPageTest, FieldsAndOptionsAreSavedAndSurviveARestart) {
  entrarComSessao();
  ConfiguracaoPage* p = abrirConfiguracao();
  EXPECT_EQ(p->findChild<QLabel*>("top_bar_title")->text(), "Configurações");
  EXPECT_EQ(w<QLineEdit>("codigo")->text(), "7");
  EXPECT_EQ(w<QLineEdit>("nome")->text(), "Representante Teste");
  EXPECT_EQ(w<QLineEdit>("usuario")->text(), "rep@vendrix.test");
  EXPECT_EQ(w<QLineEdit>("servidor")->text(), "servidor.vendrix.test");
  EXPECT_EQ(w<QLineEdit>("servidor")->maxLength(), 120);
  // The photo server field stays hidden on this page.
  EXPECT_FALSE(w<QLineEdit>("ftpfotos")->isVisible());
  // The home screen's defaults, and the session's two flags shown as they are.
  EXPECT_TRUE(caixa("produtoTabela")->isChecked());
  EXPECT_TRUE(caixa("negociacao")->isChecked());
  EXPECT_TRUE(caixa("adddireto")->isChecked());
  EXPECT_FALSE(caixa("novopedido")->isChecked());
  EXPECT_TRUE(caixa("mostrardestaque")->isChecked());
  EXPECT_TRUE(caixa("mostrarestoque")->isChecked());
  EXPECT_FALSE(caixa("faixaonline")->isChecked());
  // Those two cannot be changed here.
  QTest::mouseClick(caixa("mostrarestoque"), Qt::LeftButton);
  QTest::mouseClick(caixa("faixaonline"), Qt::LeftButton);
  EXPECT_TRUE(caixa("mostrarestoque")->isChecked());
  EXPECT_FALSE(caixa("faixaonline")->isChecked());

  // "Destacar Itens" is stored at once; the others only by saving.
  QTest::mouseClick(caixa("mostrardestaque"), Qt::LeftButton);
  // This box is written as soon as it is clicked, as the string "0", while the saved options below
  // are written as booleans.
  EXPECT_EQ(BOX.read("mostrardestaque"), QVariant("0"));
  QTest::mouseClick(caixa("novopedido"), Qt::LeftButton);
  // Leaving and reopening drops the unsaved novopedido change but keeps mostrardestaque.
  voltar();
  abrirConfiguracao();
  EXPECT_FALSE(caixa("novopedido")->isChecked());  // left without saving
  EXPECT_FALSE(caixa("mostrardestaque")->isChecked());

  QTest::mouseClick(caixa("novopedido"), Qt::LeftButton);
  QTest::mouseClick(caixa("produtoTabela"), Qt::LeftButton);
  w<QLineEdit>("nome")->setText("Nome Corrigido");
  w<QLineEdit>("servidor")->setText("outro.servidor");
  clicar("salvar");
  QTRY_COMPARE(bannerText(), "Atualizado os dados Local");
  EXPECT_EQ(BOX.read("novopedido"), QVariant(true));
  EXPECT_EQ(BOX.read("faixaonline"), QVariant(false));
  // Saving updates the in-memory session as well as the store.
  EXPECT_EQ(Util::AUTH().nome, "Nome Corrigido");

  // A restart proves the values come back from storage, not from the still-open page.
  restart();
  esperarHome();
  abrirConfiguracao();
  EXPECT_EQ(w<QLineEdit>("nome")->text(), "Nome Corrigido");
  EXPECT_EQ(w<QLineEdit>("servidor")->text(), "outro.servidor");
  EXPECT_TRUE(caixa("novopedido")->isChecked());
  EXPECT_FALSE(caixa("produtoTabela")->isChecked());
  EXPECT_TRUE(caixa("negociacao")->isChecked());
  EXPECT_FALSE(caixa("mostrardestaque")->isChecked());
}

TEST_F(ConfiguracaoPageTest, SessionValuesLongerThanTheFieldsSurviveSaving) {
  // The limits hold what is typed; values the server gave are kept whole.
  AuthModel auth = sessao("https://fotos.vendrix.test/" + QString(100, u'f'));
  auth.nome = "JOSÉ CARLOS DE OLIVEIRA SANTOS FILHO REPRESENTAÇÕES COMERCIAIS LTDA";
  auth.email = "representante.comercial.regiao.sudeste.numero.doze@vendrix.test";
  auth.host = "https://servidor.vendrix.test/" + QString(100, u's');
  // Guards that the name and e-mail are really over 60 characters, as the test depends on their
  // length.
  ASSERT_GT(auth.nome->size(), 60);
  ASSERT_GT(auth.email->size(), 60);
  entrarComSessao(auth);
  abrirConfiguracao();
  EXPECT_EQ(w<QLineEdit>("nome")->text(), *auth.nome);
  // One changed box gives the save something to store without touching the long values.
  QTest::mouseClick(caixa("novopedido"), Qt::LeftButton);
  clicar("salvar");
  QTRY_COMPARE(bannerText(), "Atualizado os dados Local");
  EXPECT_EQ(dialogo("Alterar Usuário"), nullptr);  // the e-mail did not change
  const AuthModel salvo = Util::AUTH();
  // All four values must come back whole, not cut to a field's limit.
  EXPECT_EQ(salvo.nome, auth.nome);
  EXPECT_EQ(salvo.email, auth.email);
  EXPECT_EQ(salvo.host, auth.host);
  EXPECT_EQ(salvo.ftpfotos, auth.ftpfotos);
}

TEST_F(ConfiguracaoPageTest, ChangingTheUserAsksFirstAndAnEmptyOneIsRefused) {
  entrarComSessao();
  abrirConfiguracao();
  // An empty user is refused with a banner before any confirmation, and the session keeps its
  // e-mail.
  w<QLineEdit>("usuario")->setText("");
  clicar("salvar");
  QTRY_COMPARE(bannerText(), "Informe o Usuário: ele dá nome ao banco local deste computador.");
  EXPECT_EQ(dialogo("Alterar Usuário"), nullptr);
  EXPECT_EQ(Util::AUTH().email, "rep@vendrix.test");

  w<QLineEdit>("usuario")->setText("outro@vendrix.test");
  clicar("salvar");
  QTRY_VERIFY(dialogo("Alterar Usuário") != nullptr);
  EXPECT_TRUE(textoDe(dialogo("Alterar Usuário")).contains("outro@vendrix.test"));
  // Answering no leaves the e-mail as it was, and saving again asks again.
  responderDialogo("Alterar Usuário", false);
  EXPECT_EQ(Util::AUTH().email, "rep@vendrix.test");
  clicar("salvar");
  responderDialogo("Alterar Usuário", true);
  QTRY_COMPARE(bannerText(), "Atualizado os dados Local");
  EXPECT_EQ(Util::AUTH().email, "outro@vendrix.test");
}

// Changing "Usuário" says what really happens: this session keeps its file until the program
// closes, the next start opens the new e-mail's (new and empty), and the unsent orders stay in
// the old one; at that next start the home screen says where they are, and how many.
TEST_F(ConfiguracaoPageTest, AnotherUserSaysWhereTheUnsentOrdersStayAndTheNextStartShowsThem) {
  // One order row is inserted so the confirmation has one unsent order to count and to place.
  entrarComSessao();
  const QVariantMap pedido{{"id", "20260201090000000"},
                           {"cliente", "2"},
                           {"envio", "A"},
                           {"situacao", "V"},
                           {"datapedido", "2026-02-01 09:00:00.000000"}};
  QCoro::waitFor(db().insert("pedidos", pedido));
  abrirConfiguracao();
  w<QLineEdit>("usuario")->setText("novo@vendrix.test");
  clicar("salvar");
  QTRY_VERIFY_WITH_TIMEOUT(dialogo("Alterar Usuário") != nullptr, 10000);
  const QString texto = textoDe(dialogo("Alterar Usuário"));
  EXPECT_TRUE(
      texto.contains("Quando o programa for aberto de novo, o banco passa a ser o de "
                     "\"novo@vendrix.test\""))
      << texto.toStdString();
  EXPECT_TRUE(
      texto.contains("os 1 pedido(s) não enviado(s) deste computador ficam no banco de "
                     "\"rep@vendrix.test\""))
      << texto.toStdString();
  responderDialogo("Alterar Usuário", true);
  QTRY_COMPARE(bannerText(), "Atualizado os dados Local");

  // A plain restart with the stored session: the new e-mail's file, and the notice. (Today's
  // import marked as done, so that the menu shows at once.)
  const QString hoje = Clock::now().date().toString("yyyy-MM-dd");
  BOX.write("sync", hoje + "novo@vendrix.test");
  restart();
  esperarHome();
  // After the restart, the database file follows the new e-mail.
  EXPECT_EQ(db().caminhoBase(), store_->path("documents/novo@vendrix.test.db"));
  auto* aviso = find<QLabel>("aviso_outros_bancos");
  ASSERT_NE(aviso, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(aviso->isVisible(), 10000);
  EXPECT_TRUE(
      aviso->text().contains("1 pedido(s) não enviado(s) estão no banco local de "
                             "\"rep@vendrix.test\""))
      << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("rep@vendrix.test.db")) << aviso->text().toStdString();

  // Back to the old e-mail: its orders are in the lists again, and nothing is said.
  abrirConfiguracao();
  w<QLineEdit>("usuario")->setText("rep@vendrix.test");
  clicar("salvar");
  responderDialogo("Alterar Usuário", true);
  QTRY_COMPARE(bannerText(), "Atualizado os dados Local");
  BOX.write("sync", hoje + "rep@vendrix.test");
  restart();
  esperarHome();
  EXPECT_EQ(db().caminhoBase(), store_->path("documents/rep@vendrix.test.db"));
  // With the original e-mail back in use, no other database holds unsent orders, so the notice
  // stays hidden.
  EXPECT_TRUE(find<QLabel>("aviso_outros_bancos")->isHidden());
}

// The whole road of a representative whose company server puts the company's code, not the
// representative's, in PARAMETR's first column: a real login and import, "Enviar Backup Local",
// then "Restaurar Backup Local" brings the representative's own copy back.
TEST_F(ConfiguracaoPageTest, TheRepresentativesOwnBackupRestoresWhateverParametrHolds) {
  FtpServer ftp;
  ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
  usarFtp(ftp.settings());
  // The server payload gives one client row and a PARAMETR row whose first column holds the
  // company's code.
  server_->setPayload(
      QJsonDocument(
          QJsonObject{
              {"CLIENTES",
               "('11111111000111','Cliente Um','Rua A, 1','1000','','Centro','SAO PAULO','SP',"
               "'01000000','','01012026','500','A','ATACADO','0','123','1')"},
              {"PARAMETR",
               "('EMP01','Distribuidora "
               "Exemplo','','','contato@empresa.com.br','','','','','120050',"
               "'TAB01','TAB01','','','')"},
          })
          .toJson());
  start();
  QTRY_VERIFY_WITH_TIMEOUT(find<QLineEdit>("usuario") && find<QLineEdit>("usuario")->isVisible(),
                           10000);
  // A real login with the demo account runs the full import into the local database.
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  esperarHome();
  // Waits up to 20 seconds for the import to finish, then requires that it did not end in error.
  QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 20000);
  ASSERT_NE(page<HomePage>()->controller().state().status, HomeStatus::error);
  ASSERT_EQ(contar("CLIENTES"), 1);
  // Returns home from the sync state before the settings page is opened.
  page<HomePage>()->controller().voltarHomeSync();
  abrirConfiguracao();

  clicar("enviar_backup");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Sucesso ao enviar o BACKUP!", 20000);
  clicar("restaurar_backup");
  QTRY_VERIFY_WITH_TIMEOUT(dialogo("Restaurar Backup Local") != nullptr, 20000);
  const QString texto = textoDe(dialogo("Restaurar Backup Local"));
  EXPECT_TRUE(
      texto.contains("Representante do backup: código 0042, empresa 1 "
                     "(demo@vendrix.com.br)"))
      << texto.toStdString();
  responderDialogo("Restaurar Backup Local", true);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().startsWith("Backup restaurado!"), 20000);
  // The restore keeps the single imported client.
  EXPECT_EQ(contar("CLIENTES"), 1);
}

TEST_F(ConfiguracaoPageTest, RangeIsShownAndTheNextNumberSetAfterConfirming) {
  entrarComSessao();
  abrirConfiguracao();
  auto* faixa = w<QLineEdit>("faixa_pedido");
  EXPECT_EQ(faixa->placeholderText(), "Digite o próximo nº de Pedido");
  // Typed letters and the dash are dropped, so "12a-3" leaves "123".
  QTest::keyClicks(faixa, "12a-3");
  EXPECT_EQ(faixa->text(), "123");  // digits only
  // The field carries a clear action, found by its object name, that empties it.
  auto* limpar = faixa->findChild<QAction*>("limpar_faixa");
  ASSERT_NE(limpar, nullptr);
  limpar->trigger();
  EXPECT_EQ(faixa->text(), "");

  clicar("pegar_faixa");
  // With no FAIXAS row the range shows as zero to zero.
  QTRY_COMPARE(faixa->text(), "0 - 0");  // nothing imported
  QCoro::waitFor(db().insertTable("FAIXAS", {{"1000", "1999"}}));
  clicar("pegar_faixa");
  QTRY_COMPARE(faixa->text(), "1000 - 1999");

  // The range text is not a number: refused before asking, nothing stored.
  clicar("alterar_faixa");
  QTRY_COMPARE(bannerText(),
               "Digite somente o número do próximo pedido (até 6 dígitos; até 11 com \"Novo "
               "Formato de Pedido\").");
  EXPECT_EQ(dialogo("Alterar Faixa Pedido"), nullptr);
  EXPECT_FALSE(BOX.contains("faixa"));

  faixa->setText("5000");
  clicar("alterar_faixa");
  QTRY_VERIFY(dialogo("Alterar Faixa Pedido") != nullptr);
  ConfirmDialog* d = dialogo("Alterar Faixa Pedido");
  EXPECT_EQ(textoDe(d), "Deseja Alterar a faixa do pedido para 5000?");
  EXPECT_EQ(d->findChild<QPushButton*>("confirm_no")->text(), "Fechar");
  EXPECT_EQ(d->findChild<QPushButton*>("confirm_yes")->text(), "Confirmar");
  responderDialogo("Alterar Faixa Pedido", false);
  // Answering no stores nothing under mudarfaixa.
  EXPECT_NE(BOX.read("mudarfaixa").toString(), "5000");

  clicar("alterar_faixa");
  responderDialogo("Alterar Faixa Pedido", true);
  QTRY_COMPARE(bannerText(), "Faixa alterada com sucesso!");
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "5000");
  // Confirming stores the typed number under mudarfaixa and the range shown under faixa.
  EXPECT_EQ(BOX.read("faixa").toString(), "1000 - 1999");
}

TEST_F(ConfiguracaoPageTest, PhotosShowTheirProgressAndCanBeCancelled) {
  // The session's photo URL points at the fixture's server root, which serves the photos.
  entrarComSessao(sessao(server_->rootUrl()));
  QList<QVariantList> produtos;
  // Three products with only the code column set, so the download has three photos to fetch.
  for (const char* codigo : {"1", "2", "4"}) {
    QVariantList p(8);
    p[0] = QString::fromLatin1(codigo);
    produtos.append(p);
  }
  QCoro::waitFor(db().insertTable("PRODUTOS", produtos));
  ConfiguracaoPage* p = abrirConfiguracao();
  auto* corpo = p->findChild<QStackedWidget*>();
  ASSERT_NE(corpo, nullptr);
  QStringList textos;
  // Records each progress text while the progress page is showing, skipping repeats of the last
  // one, so the list shows the steps in order.
  QObject::connect(&p->controller(), &ControllerBase::stateChanged, p, [&] {
    if (corpo->currentWidget()->objectName() == "progresso_fotos" &&
        textos.value(textos.size() - 1) != p->textoProgresso())
      textos << p->textoProgresso();
  });
  clicar("baixar_fotos");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Fotos baixadas: 3 de 3", 10000);
  // The first text reads zero of zero, before the total is known.
  EXPECT_EQ(textos, QStringList({"Baixando: 0 de 0", "Baixando: 1 de 3", "Baixando: 2 de 3",
                                 "Baixando: 3 de 3"}));
  EXPECT_EQ(corpo->currentWidget()->objectName(), "lista_configuracao");
  // Progress is shown in the page body instead of a loader.
  EXPECT_FALSE(p->loaderOpen());

  // A silent photo server: the representative gives up.
  server_->setFault("fotos", "delay=5000");
  clicar("baixar_fotos");
  // Waits until one photo is done, while the next one is held up by the delay.
  QTRY_COMPARE(p->textoProgresso(), "Baixando: 1 de 3");
  EXPECT_EQ(corpo->currentWidget()->objectName(), "progresso_fotos");
  clicar("cancelar_fotos");
  QTRY_COMPARE(bannerText(), "Download das fotos cancelado. As fotos já baixadas foram mantidas.");
  EXPECT_EQ(corpo->currentWidget()->objectName(), "lista_configuracao");
  // The fault is cleared so it cannot reach later tests.
  server_->reset();
}

TEST_F(ConfiguracaoPageTest, BackupAnswersWithItsBanner) {
  FtpServer ftp;
  ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
  entrarComSessao();
  abrirConfiguracao();

  usarFtp(ftp.settings());
  clicar("enviar_backup");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Sucesso ao enviar o BACKUP!", 20000);
  EXPECT_TRUE(QFileInfo(ftp.filePath("backups/rep@vendrix.test.db")).isFile());
  QFile::remove(ftp.filePath("backups/rep@vendrix.test.db"));

  // Listens on a free local port and closes the listener at the end of the block, leaving a port
  // where nothing answers.
  quint16 portaFechada = 0;
  {
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    portaFechada = livre.serverPort();
  }
  InstallSettings semServidor = ftp.settings();
  semServidor.applyArguments({"--ftp-port=" + QString::number(portaFechada)});
  // Three failing cases: a wrong FTP password, no server at the given port, and a session e-mail
  // with no local database file.
  const struct {
    const char* nome;
    InstallSettings settings;
    bool semArquivo;  // the session's e-mail names a database file that does not exist
  } casos[] = {
      {"senha errada", ftp.settings("backups", "Errada#777"), false},
      {"sem servidor", semServidor, false},
      {"sem banco local", ftp.settings(), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Deleting the current message means the wait below cannot match the banner left by the
    // previous case.
    delete Messages::current();
    usarFtp(c.settings);
    // The e-mail is switched only for the case that needs a missing local file.
    if (c.semArquivo) {
      AuthModel outro = Util::AUTH();
      outro.email = "sem.banco@vendrix.test";
      Util::setAUTH(outro);
    }
    clicar("enviar_backup");
    QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Falha ao enviar o BACKUP, tente novamente!", 20000);
    EXPECT_FALSE(page<ConfiguracaoPage>()->loaderOpen());
    // No case may leave an uploaded file behind.
    EXPECT_FALSE(QFileInfo::exists(ftp.filePath("backups/rep@vendrix.test.db")));
  }
  // The failed backup must not create a database file for the e-mail that had none.
  EXPECT_FALSE(QFileInfo::exists(store_->path("documents/sem.banco@vendrix.test.db")));
}

TEST_F(ConfiguracaoPageTest, RestoreListsUnsentOrdersAsksTwiceAndSaysWhatHappened) {
  FtpServer ftp;
  ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
  entrarComSessao();
  usarFtp(ftp.settings());
  QList<QVariantList> clientes;
  for (int i = 1; i <= 3; ++i) {
    // Each client row has 17 columns; only the name and the code are set.
    QVariantList c(17);
    c[1] = QStringLiteral("Cliente %1").arg(i);
    c[16] = QString::number(i);
    clientes.append(c);
  }
  QCoro::waitFor(db().insertTable("CLIENTES", clientes));
  abrirConfiguracao();

  // No copy on the server yet: said before any question.
  clicar("restaurar_backup");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(),
                            "Não há backup deste usuário no servidor. Nada foi alterado.", 20000);
  EXPECT_EQ(dialogo("Restaurar Backup Local"), nullptr);

  clicar("enviar_backup");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Sucesso ao enviar o BACKUP!", 20000);
  // Client 1 is deleted after the upload so that a restore is expected to bring it back, giving
  // three clients again.
  QCoro::waitFor(db().deleteCustom("CLIENTES", "CODCLI = ?", {"1"}));
  const QVariantMap pedido{{"id", "20260201090000000"},
                           {"cliente", "2"},
                           {"envio", "A"},
                           {"situacao", "V"},
                           {"datapedido", "2026-02-01 09:00:00.000000"}};
  // One unsent order, newer than the backup, which the restore questions must list.
  QCoro::waitFor(db().insert("pedidos", pedido));
  const QByteArray antes = hashDe(arquivoLocal());

  // The first question lists the unsent order; a no at the second keeps everything.
  clicar("restaurar_backup");
  QTRY_VERIFY_WITH_TIMEOUT(dialogo("Restaurar Backup Local") != nullptr, 10000);
  const QString texto = textoDe(dialogo("Restaurar Backup Local"));
  EXPECT_TRUE(texto.contains(
      "Backup no servidor: " +
      QFileInfo(ftp.filePath("backups/rep@vendrix.test.db")).lastModified().toString("dd/MM/yyyy")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("Pedidos no backup: 0; neste computador: 1")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("1 pedido(s) deste computador são mais novos que o backup"));
  EXPECT_TRUE(texto.contains("1 pedido(s) NÃO ENVIADO(S)")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Nº 20260201090000000, Cliente 2 (venda, 01/02/2026)"))
      << texto.toStdString();
  responderDialogo("Restaurar Backup Local", true);
  responderDialogo("Pedidos não enviados", false);
  QTRY_COMPARE(bannerText(),
               "Restauração cancelada: os pedidos não enviados continuam neste computador.");
  // After the second no, the local file's bytes are the same as before.
  EXPECT_EQ(hashDe(arquivoLocal()), antes);

  // A no at the first question, too.
  clicar("restaurar_backup");
  responderDialogo("Restaurar Backup Local", false);
  QTRY_COMPARE(bannerText(), "Restauração cancelada. Nada foi alterado.");

  // A copy that is not a database is refused; the local file stays.
  const QString remoto = ftp.filePath("backups/rep@vendrix.test.db");
  const QByteArray boa = [&] {
    QFile f(remoto);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(boa.isEmpty());
  {
    QFile f(remoto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(boa.left(boa.size() / 2));
  }
  clicar("restaurar_backup");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(),
                            "O backup do servidor está incompleto ou inválido e não foi "
                            "restaurado. Nada foi alterado.",
                            20000);
  EXPECT_EQ(dialogo("Restaurar Backup Local"), nullptr);
  // The invalid copy is refused before any question and the local file is untouched.
  EXPECT_EQ(hashDe(arquivoLocal()), antes);

  // Both yeses with a good copy: the server's rows are back, the unsent order is gone.
  {
    // The good bytes are written back so that the next restore can succeed.
    QFile f(remoto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(boa);
  }
  clicar("restaurar_backup");
  responderDialogo("Restaurar Backup Local", true);
  responderDialogo("Pedidos não enviados", true);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().startsWith("Backup restaurado!"), 20000);
  // The banner names the file kept aside, which is really there; the notice that follows says
  // the rest, and closes on its button.
  const QStringList guardados =
      QDir(store_->path("documents")).entryList({"rep@vendrix.test.db.anterior-*"}, QDir::Files);
  ASSERT_EQ(guardados.size(), 1);
  EXPECT_TRUE(bannerText().contains(guardados.first())) << bannerText().toStdString();
  QTRY_VERIFY(find<NoticeDialog>("notice_dialog") != nullptr);
  auto* aviso = find<NoticeDialog>("notice_dialog");
  QStringList linhas;
  // The notice's lines are read through their shared object name.
  for (QLabel* l : aviso->findChildren<QLabel*>("notice_dialog_line")) linhas << l->text();
  EXPECT_TRUE(linhas.join('\n').contains("Importar Dados")) << linhas.join('\n').toStdString();
  QTest::mouseClick(aviso->findChild<QPushButton*>("notice_dialog_close"), Qt::LeftButton);
  QTRY_VERIFY(find<NoticeDialog>("notice_dialog") == nullptr);
  EXPECT_EQ(contar("CLIENTES"), 3);
  // The restored data has the three clients back and the unsent order gone.
  EXPECT_EQ(contar("pedidos"), 0);
  EXPECT_FALSE(page<ConfiguracaoPage>()->loaderOpen());
}

// A slow server: the body shows how far the backup got, and "Cancelar" stops it with nothing
// changed on either side.
TEST_F(ConfiguracaoPageTest, BackupTransfersShowTheirProgressAndCanBeCancelled) {
  // Limited to 16 KiB per second, so transfers last long enough to be cancelled.
  FtpServer lento(FtpServer::Options{.bytesPerSecond = 16 * 1024});
  ASSERT_TRUE(lento.started()) << lento.startError().toStdString();
  entrarComSessao();
  QList<QVariantList> clientes;
  // 300 rows of 2000 letters come to about 600000 bytes of names, roughly 36 seconds of upload at
  // 16 KiB per second.
  for (int i = 0; i < 300; ++i) {
    QVariantList c(17);
    c[1] = QString(2000, QChar(u'a' + i % 26));
    c[16] = QString::number(i);
    clientes.append(c);
  }
  QCoro::waitFor(db().insertTable("CLIENTES", clientes));
  ConfiguracaoPage* p = abrirConfiguracao();
  auto* corpo = p->findChild<QStackedWidget*>();
  ASSERT_NE(corpo, nullptr);
  usarFtp(lento.settings());
  const QString remoto = lento.filePath("backups/rep@vendrix.test.db");
  ASSERT_TRUE(QDir().mkpath(lento.filePath("backups")));
  {
    QFile f(remoto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a cópia anterior");
  }

  clicar("enviar_backup");
  QTRY_VERIFY_WITH_TIMEOUT(p->textoProgresso().startsWith("Enviando backup: "), 10000);
  EXPECT_EQ(corpo->currentWidget()->objectName(), "progresso_fotos");
  // Progress is shown in the body, not in a loader.
  EXPECT_FALSE(p->loaderOpen());
  clicar("cancelar_fotos");
  QTRY_COMPARE_WITH_TIMEOUT(
      bannerText(), "Envio do backup cancelado. O backup anterior continua no servidor.", 10000);
  EXPECT_EQ(corpo->currentWidget()->objectName(), "lista_configuracao");
  QFile anterior(remoto);
  ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
  // The cancelled upload leaves the earlier copy's bytes unchanged.
  EXPECT_EQ(anterior.readAll(), "a cópia anterior");
  anterior.close();

  // The download of a restore, the same way. The local file's bytes are compared closed: while
  // it is open, committed pages may still be in its write-ahead log.
  QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  const QByteArray local = hashDe(arquivoLocal());
  // The server copy is replaced with the local file itself, so the restore has a valid database to
  // download.
  ASSERT_TRUE(QFile::remove(remoto));
  ASSERT_TRUE(QFile::copy(arquivoLocal(), remoto));
  clicar("restaurar_backup");
  QTRY_VERIFY_WITH_TIMEOUT(p->textoProgresso().startsWith("Baixando backup: "), 10000);
  clicar("cancelar_fotos");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Restauração cancelada. Nada foi alterado.", 10000);
  EXPECT_EQ(dialogo("Restaurar Backup Local"), nullptr);
  // The connection is closed again before hashing, so the comparison sees only bytes already
  // written to the file.
  QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  EXPECT_EQ(hashDe(arquivoLocal()), local);
  // The documents folder holds only the database file, with no partial download or file kept
  // aside.
  EXPECT_EQ(QDir(store_->path("documents")).entryList(QDir::Files),
            QStringList{"rep@vendrix.test.db"});
}

}  // namespace
