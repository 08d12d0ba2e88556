/*
 * Integration tests drive ConfiguracaoController against the fixture's local database, a demo
 * photo server and an FTP server. Plain tests cover the TextosBackup message builders and the rule
 * for the user name. Each fixture test records every stateChanged emission as a short string in
 * estados, so a whole sequence of loading, loaded, error and sync states can be compared as one
 * list. Photo tests point the session's photo URL at the demo server. Backup tests redirect TMPDIR
 * and install the FTP settings, and both are put back in TearDown. Every task is awaited before
 * the next step, so state and storage are checked only after each call ends.
 */
#include "features/configuracao/configuracao_controller.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>

#include "features/configuracao/configuracao_repository_impl.h"
#include "fotos/fotos_produto.h"
#include "support/database_fixture.h"
#include "support/demo_server.h"
#include "support/ftp_server.h"
#include "support/with_demo_server.h"
#include "util/install_settings.h"

namespace {

// Base fixture: a controller over a real repository, plus the log of every state it publishes.
class ConfiguracaoControllerTest : public DatabaseFixture {
 protected:
  // The base SetUp runs first so the database exists before the repository and controller are
  // built. The connection is made before any test step, so the first state a call emits is already
  // recorded.
  void SetUp() override {
    DatabaseFixture::SetUp();
    controller =
        std::make_unique<ConfiguracaoController>(std::make_shared<ConfiguracaoRepositoryImpl>());
    QObject::connect(controller.get(), &ControllerBase::stateChanged, [this] {
      const ConfiguracaoState& s = controller->state();
      // Keeps only the text after the first dot of the status name. The expected lists show that
      // part as the bare name, such as "loading". A name with no dot would give an empty entry.
      QString e = toString(s.status).section('.', 1);
      // An error without a message still records "error:", because value_or supplies the empty
      // text.
      if (s.status == ConfiguracaoStatus::error) e += ":" + s.errorMessage.value_or("");
      // Only a photo download adds its progress, for example "sync:2/5". A backup transfer has no
      // downloadFotos and stays plain "sync", which the backup test expects.
      if (s.status == ConfiguracaoStatus::sync && s.downloadFotos)
        e += QStringLiteral(":%1/%2").arg(s.downloadFotos->atual).arg(s.downloadFotos->total);
      estados << e;
    });
  }
  // The controller goes before the base teardown, so it is destroyed while the database it works
  // on still exists.
  void TearDown() override {
    controller.reset();
    DatabaseFixture::TearDown();
  }

  // Inserts one FAIXAS row holding the start and the end of the range.
  static void faixa(const QString& inicio, const QString& fim) {
    await(db().insertTable("FAIXAS", {{inicio, fim}}));
  }

  // Owned by the test so a test can destroy it mid-task to simulate leaving the screen.
  std::unique_ptr<ConfiguracaoController> controller;
  // Filled only by the SetUp connection and cleared by tests that check a later part of the
  // sequence.
  QStringList estados;
};

TEST_F(ConfiguracaoControllerTest, ReadsTheParametersAndTheRange) {
  await(controller->findConfig());
  EXPECT_EQ(estados, QStringList({"loading", "loaded"}));
  // Loaded but empty: dados holds an empty map, not an absent value.
  EXPECT_EQ(controller->state().dados, QVariantMap());  // nothing imported yet

  // PARAMETR has 15 columns. Column 0 is read back as "codigo" and column 9 as "proxped".
  QVariantList parametr(15);
  parametr[0] = "7";
  parametr[9] = "1500";
  await(db().insertTable("PARAMETR", {parametr}));
  await(controller->findConfig());
  EXPECT_EQ(controller->state().dados->value("codigo").toString(), "7");
  EXPECT_EQ(controller->state().dados->value("proxped").toString(), "1500");

  estados.clear();
  await(controller->findFaixa());
  EXPECT_EQ(estados, QStringList({"loading", "loaded"}));
  // With no FAIXAS row the range is an empty map, and textoFaixa shows each missing end as 0.
  EXPECT_EQ(controller->state().faixa, QVariantMap());
  EXPECT_EQ(ConfiguracaoController::textoFaixa(*controller->state().faixa), "0 - 0");
  faixa("1000", "1999");
  await(controller->findFaixa());
  EXPECT_EQ(ConfiguracaoController::textoFaixa(*controller->state().faixa), "1000 - 1999");
  // A null end also shows as 0, so only the start keeps its value.
  EXPECT_EQ(ConfiguracaoController::textoFaixa({{"inicio", "12"}, {"fim", QVariant()}}), "12 - 0");
}

TEST_F(ConfiguracaoControllerTest, TheNextOrderNumberIsStoredOnlyWhenItIsANumber) {
  faixa("1000", "1999");
  // The override goes to BOX under "mudarfaixa". The range text in "faixa" and the state's range
  // still come from FAIXAS.
  EXPECT_TRUE(await(controller->mudarFaixa("5000")));
  EXPECT_EQ(estados, QStringList({"loading", "loaded"}));
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "5000");
  EXPECT_EQ(BOX.read("faixa").toString(), "1000 - 1999");
  EXPECT_EQ(controller->state().faixa->value("fim").toString(), "1999");
  // Numbering takes it from here, outside the range and all.
  EXPECT_EQ(await(db().buscarFaixa()), "5000");

  // Spaces around the number are trimmed, while leading zeros stay in the stored text.
  EXPECT_TRUE(await(controller->mudarFaixa(" 0042 ")));
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "0042");

  // The range text that "Pegar Faixa Quorvo" shows would stop all numbering: refused.
  estados.clear();
  // Each entry is refused: the range text with its separator, letters, and seven digits against
  // the six-digit limit. Each one leaves the previous override "0042" in place.
  for (const char* texto : {"1000 - 1999", "12a", "1234567"}) {
    SCOPED_TRACE(texto);
    EXPECT_FALSE(await(controller->mudarFaixa(QString::fromUtf8(texto))));
    EXPECT_EQ(BOX.read("mudarfaixa").toString(), "0042");
    EXPECT_FALSE(ConfiguracaoController::textoFaixaInvalido(QString::fromUtf8(texto)).isEmpty());
  }
  // Index 1 is the first error after "loading". value() returns an empty string instead of failing
  // if the log is shorter.
  EXPECT_EQ(estados.value(1),
            "error:Digite somente o número do próximo pedido (até 6 dígitos; até 11 com \"Novo "
            "Formato de Pedido\").");
  // As wide as the order number field: 6, or 11 with "Novo Formato de Pedido".
  EXPECT_TRUE(ConfiguracaoController::textoFaixaInvalido("123456").isEmpty());
  EXPECT_TRUE(ConfiguracaoController::textoFaixaInvalido("0001234").isEmpty());
  // The "novopedido" option widens the limit from 6 to 11 digits. It is set back to false so later
  // checks use the narrow limit.
  BOX.write("novopedido", true);
  EXPECT_TRUE(ConfiguracaoController::textoFaixaInvalido("12345678901").isEmpty());
  EXPECT_FALSE(ConfiguracaoController::textoFaixaInvalido("123456789012").isEmpty());
  BOX.write("novopedido", false);

  // An empty text removes the override.
  EXPECT_TRUE(await(controller->mudarFaixa("")));
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "");
}

// Order 0 (or a negative one) would go to the back office as 000000: refused with a message,
// however it is written; zeros before a valid number keep the value numbering reads in them.
TEST_F(ConfiguracaoControllerTest, TheNextOrderNumberMustBeAboveZero) {
  faixa("1000", "1999");
  ASSERT_TRUE(await(controller->mudarFaixa("5000")));
  // Every spelling of zero or of a negative number fails with the same message. The first state is
  // still "loading", and the stored override stays "5000".
  for (const char* texto : {"0", "00", " 0", "000000", "-1", "-0", "-000042"}) {
    SCOPED_TRACE(texto);
    estados.clear();
    EXPECT_FALSE(await(controller->mudarFaixa(QString::fromUtf8(texto))));
    EXPECT_EQ(estados, QStringList({"loading",
                                    "error:O número do próximo pedido deve ser maior que zero."}));
    EXPECT_EQ(BOX.read("mudarfaixa").toString(), "5000");
  }
  // Leading zeros are accepted, and numbering reads the value, so "007" comes back as "7".
  EXPECT_TRUE(await(controller->mudarFaixa("007")));
  EXPECT_EQ(await(db().buscarFaixa()), "7");
}

TEST_F(ConfiguracaoControllerTest, FailuresOfTheDatabaseSayWhich) {
  BOX.write("mudarfaixa", "5000");
  // The session's e-mail names the database file. A relative path outside the documents folder
  // means no database can be opened there.
  login("../fora");  // a session whose database cannot be opened
  await(controller->findConfig());
  await(controller->findFaixa());
  EXPECT_FALSE(await(controller->mudarFaixa("6000")));
  // Each of the three calls reports its own message, one loading and error pair per call.
  EXPECT_EQ(estados, QStringList({"loading", "error:Erro ao buscar os Dados", "loading",
                                  "error:Erro ao buscar Faixa", "loading",
                                  "error:Erro ao salvar Faixa Atual"}));
  // The failed save leaves the earlier override and never writes the range text.
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "5000");
  EXPECT_FALSE(BOX.contains("faixa"));

  // Unreadable products are a failure, not "no product has a photo".
  const FotosProduto::ResultadoBaixaFotos fotos = await(controller->baixarTodasFotos());
  EXPECT_TRUE(fotos.falhou);
  EXPECT_EQ(controller->state().status, ConfiguracaoStatus::loaded);
  EXPECT_FALSE(controller->baixandoFotos());
}

TEST_F(ConfiguracaoControllerTest, OptionsAndSessionAreReadSavedAndSurviveARestart) {
  AuthModel auth;
  auth.codigo = "7";
  auth.nome = "Rep";
  auth.email = "rep@vendrix.test";
  auth.host = "srv";
  auth.ftpfotos = "http://fotos";
  auth.id_empresa = "3";
  auth.senha = "segredo";
  auth.mostrarestoque = "1";
  auth.faixa_online = "0";
  // Stores the session that lerDados reads back together with the options kept in BOX.
  Util::salvarSessao(auth);

  ConfiguracaoDados d = controller->lerDados();
  EXPECT_EQ(d.codigo, "7");
  EXPECT_EQ(d.email, "rep@vendrix.test");
  EXPECT_EQ(d.ftpfotos, "http://fotos");
  // The text "1" for showing stock reads as true, and "0" for the online range reads as false.
  EXPECT_TRUE(d.mostrarEstoque);
  EXPECT_FALSE(d.faixaOnline);
  // Defaults while the home screen has not written them.
  EXPECT_TRUE(d.produtoTabela && d.manterNegociacao && d.addDireto && d.destacarItens);
  EXPECT_FALSE(d.novoPedido);

  // "Destacar Itens": stored at once; only the text "0" is off.
  const struct {
    QVariant valor;
    bool ligado;
  } destaques[] = {{QVariant(), true}, {"0", false}, {"1", true}, {true, true}, {false, true}};
  for (const auto& c : destaques) {
    BOX.write("mostrardestaque", c.valor);
    EXPECT_EQ(controller->lerDados().destacarItens, c.ligado) << c.valor.toString().toStdString();
  }
  // destacarItens writes at once and as text, not as a boolean.
  controller->destacarItens(false);
  EXPECT_EQ(BOX.read("mostrardestaque"), QVariant("0"));
  controller->destacarItens(true);
  EXPECT_EQ(BOX.read("mostrardestaque"), QVariant("1"));

  // A refused save writes nothing.
  ConfiguracaoDados vazio = d;
  vazio.email = "  ";
  vazio.novoPedido = true;
  EXPECT_EQ(controller->salvar(vazio),
            "Informe o Usuário: ele dá nome ao banco local deste computador.");
  // Nor is one that cannot name the database file: the next start would find no database.
  for (const char* email :
       {"../outro", "a\\b", "c:rep", "rep\n@vendrix.test", "rep\t@vendrix.test"}) {
    vazio.email = QString::fromLatin1(email);
    EXPECT_TRUE(controller->salvar(vazio).has_value()) << email;
  }
  EXPECT_FALSE(BOX.contains("novopedido"));
  // The session in memory is equal to the one saved before the refused attempts.
  EXPECT_EQ(Util::AUTH(), auth);

  d.codigo = " 8 ";
  d.nome = "Outro Nome";
  d.email = "novo@vendrix.test";
  d.host = "srv2";
  d.ftpfotos = "http://fotos2";
  d.produtoTabela = false;
  d.manterNegociacao = false;
  d.addDireto = false;
  d.novoPedido = true;
  d.faixaOnline = false;
  d.codigo = "8";
  // mudaBanco is true while the new e-mail differs from the session's, and false once salvar has
  // stored it.
  EXPECT_TRUE(controller->mudaBanco(d.email));
  EXPECT_EQ(controller->salvar(d), std::nullopt);
  EXPECT_FALSE(controller->mudaBanco(d.email));
  EXPECT_EQ(BOX.read("produtoTabela"), QVariant(false));
  EXPECT_EQ(BOX.read("negociacao"), QVariant(false));
  EXPECT_EQ(BOX.read("adddireto"), QVariant(false));
  EXPECT_EQ(BOX.read("novopedido"), QVariant(true));
  EXPECT_EQ(BOX.read("faixaonline"), QVariant(false));
  // The session is kept in BOX as JSON text, so it is parsed to check each field.
  const QJsonObject salvo = QJsonDocument::fromJson(BOX.read("auth").toString().toUtf8()).object();
  EXPECT_EQ(salvo.value("email").toString(), "novo@vendrix.test");
  EXPECT_EQ(salvo.value("codigo").toString(), "8");
  EXPECT_EQ(salvo.value("ftpfotos").toString(), "http://fotos2");
  EXPECT_EQ(salvo.value("id_empresa").toString(), "3");  // the rest of the session stays
  EXPECT_EQ(salvo.value("senha").toString(), "");        // never stored

  // A new start of the program reads back what was saved.
  ASSERT_TRUE(BOX.flush());
  const QString arquivo = BOX.filePath();
  BOX.resetForTests();
  Util::resetAUTH();
  BOX.open(arquivo);
  ConfiguracaoController depois(std::make_shared<ConfiguracaoRepositoryImpl>());
  ConfiguracaoDados esperado = d;
  // "mostrardestaque" was last written as "1" by destacarItens(true).
  esperado.destacarItens = true;
  EXPECT_EQ(depois.lerDados(), esperado);
}

// The stand-in server's photos: a code ending in 3 exists only as PNG, any other small code as a
// JPEG.
class ConfiguracaoFotosTest : public WithDemoServer<ConfiguracaoControllerTest> {
 protected:
  // Requires the demo server, clears its faults and points the session's photo URL at its root.
  // Then it seeds six products whose code sits in column 0 of eight.
  void SetUp() override {
    ConfiguracaoControllerTest::SetUp();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
    AuthModel auth = Util::AUTH();
    auth.ftpfotos = server_->rootUrl();
    Util::setAUTH(auth);
    QList<QVariantList> produtos;
    // The codes include a repeated "2", a non-numeric "abc" and a zero-padded "0013". The download
    // counts five products, so the repeat is counted once.
    for (const char* codigo : {"1", "2", "abc", "2", "0013", "4"}) {
      QVariantList p(8);
      p[0] = QString::fromLatin1(codigo);
      produtos.append(p);
    }
    await(db().insertTable("PRODUTOS", produtos));
  }
  static QString foto(const QString& nome) {
    // Photos are looked up in the folder FotosProduto uses, named as the download saves them.
    return QDir(FotosProduto::pastaFotos()).filePath(nome);
  }
  static QByteArray conteudo(const QString& nome) {
    QFile f(foto(nome));
    // A missing or unreadable file yields empty bytes, which the tests read as "not saved".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ConfiguracaoFotosTest, EveryProductsPhotoWithItsProgressThenTheList) {
  const FotosProduto::ResultadoBaixaFotos r = await(controller->baixarTodasFotos());
  // Progress starts at 0/0, rises by one per product to 5/5, and the screen then returns to the
  // list.
  EXPECT_EQ(estados, QStringList({"sync:0/0", "sync:1/5", "sync:2/5", "sync:3/5", "sync:4/5",
                                  "sync:5/5", "loaded"}));
  EXPECT_EQ(r.total, 5);
  EXPECT_EQ(r.gravadas, 4);  // "abc" has no photo, and the loop went on after it
  EXPECT_FALSE(r.cancelada);
  EXPECT_FALSE(controller->baixandoFotos());
  // "0013" is saved as p13, without its leading zeros.
  for (const char* nome : {"p1_hq.jpg", "p2_hq.jpg", "p13_hq.jpg", "p4_hq.jpg"})
    EXPECT_FALSE(conteudo(nome).isEmpty()) << nome;
}

TEST_F(ConfiguracaoFotosTest, CancellingOrLeavingStopsTheDownloadAndKeepsStoredPhotos) {
  // Two photos are pre-stored with known bytes, so the test can see that cancelling neither
  // replaces nor deletes them.
  QDir().mkpath(FotosProduto::pastaFotos());
  for (const char* nome : {"p2_hq.jpg", "p4_hq.jpg"}) {
    QFile f(foto(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("guardada");
  }
  // From the second photo on the server answers only after 5 s.
  bool atrasou = false;
  // Fires only once, when progress reaches 2. It makes the server delay its photo answers by 5 s
  // so that a request is in flight when the cancel arrives.
  auto atrasar = [&] {
    const auto& p = controller->state().downloadFotos;
    if (!atrasou && p && p->atual == 2) {
      atrasou = true;
      server_->setFault("fotos", "delay=5000");
      return true;
    }
    return false;
  };

  QMetaObject::Connection c =
      QObject::connect(controller.get(), &ControllerBase::stateChanged, [&] {
        if (atrasar())
          QTimer::singleShot(300, controller.get(), [&] { controller->cancelarFotos(); });
      });
  const FotosProduto::ResultadoBaixaFotos r = await(controller->baixarTodasFotos());
  QObject::disconnect(c);
  EXPECT_TRUE(r.cancelada);
  // One photo was saved before the delay started.
  EXPECT_EQ(r.gravadas, 1);
  EXPECT_EQ(controller->state().status, ConfiguracaoStatus::loaded);
  EXPECT_FALSE(controller->baixandoFotos());
  EXPECT_EQ(conteudo("p2_hq.jpg"), "guardada");

  // Leaving the screen (its controller goes) stops the loop the same way.
  server_->reset();
  atrasou = false;
  QObject::connect(controller.get(), &ControllerBase::stateChanged, [&] {
    // No context object is given, so the timer still fires after the controller is gone; the
    // lambda destroys it.
    if (atrasar()) QTimer::singleShot(300, [&] { controller.reset(); });
  });
  // The task is taken before the controller is destroyed and awaited afterwards. It must still
  // finish, and report cancelada.
  QCoro::Task<FotosProduto::ResultadoBaixaFotos> tarefa = controller->baixarTodasFotos();
  const FotosProduto::ResultadoBaixaFotos r2 = await(std::move(tarefa));
  EXPECT_TRUE(r2.cancelada);
  EXPECT_EQ(conteudo("p4_hq.jpg"), "guardada");
}

// A real FTP server; the documents and temporary folders are the test's own.
class ConfiguracaoBackupTest : public ConfiguracaoControllerTest {
 protected:
  // Requires the FTP server and saves TMPDIR. It points TMPDIR at a folder of the test's own, so
  // temporary copies land there, and installs the FTP server's settings as the current ones.
  void SetUp() override {
    ConfiguracaoControllerTest::SetUp();
    ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
    savedTmp = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("tmp")));
    qputenv("TMPDIR", QFile::encodeName(tmp.filePath("tmp")));
    InstallSettings::setCurrent(ftp.settings());
  }
  void TearDown() override {
    // Restores the default settings and TMPDIR. isNull tells "was unset" apart from "was empty",
    // and only an unset variable is removed again.
    InstallSettings::setCurrent(InstallSettings::load(QString(), QProcessEnvironment()));
    if (savedTmp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", savedTmp);
    ConfiguracaoControllerTest::TearDown();
  }

  // Three clients carry their name in column 1 and their codes "1" to "3" in column 16. One
  // PARAMETR row has codigo 7, and order 1001 has envio "E".
  static void semear() {
    QList<QVariantList> clientes;
    for (int i = 1; i <= 3; ++i) {
      QVariantList c(17);
      c[1] = QStringLiteral("Cliente %1").arg(i);
      c[16] = QString::number(i);
      clientes.append(c);
    }
    await(db().insertTable("CLIENTES", clientes));
    QVariantList parametr(15);
    parametr[0] = "7";
    await(db().insertTable("PARAMETR", {parametr}));
    pedido("1001", "E");
  }
  static void pedido(const QString& id, const QString& envio) {
    // Every order is for client 2, which is how the unsent list can name "Cliente 2".
    const QVariantMap valores{{"id", id},
                              {"cliente", "2"},
                              {"envio", envio},
                              {"situacao", "V"},
                              {"datapedido", "2026-02-01 09:00:00.000000"}};
    await(db().insert("pedidos", valores));
  }
  static QList<Row> linhas(const QString& tabela) {
    // Ordered by rowid so two reads of the same table compare equal row by row.
    return await(db().queryRows("SELECT * FROM " + tabela + " ORDER BY rowid"));
  }
  // The local database's bytes, closed: while it is open, committed pages may still be in its
  // write-ahead log rather than in the file.
  QByteArray hashLocal() const {
    // Closes the connection before reading, so the hash covers all committed data.
    await(db().fecharConexao());
    QFile f(docs("rep@vendrix.test.db"));
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
  }
  // Where the FTP server keeps this user's uploaded copy.
  QString remoto() const { return ftp.filePath("backups/rep@vendrix.test.db"); }

  FtpServer ftp;
  QByteArray savedTmp;
};

TEST_F(ConfiguracaoBackupTest, BackupThenRestoreGivesBackTheSameRows) {
  semear();
  const QList<Row> clientes = linhas("CLIENTES");
  const QList<Row> pedidos = linhas("pedidos");
  EXPECT_EQ(await(controller->criarBackupBD()), EnvioBD::enviado);
  // The transfer's progress, then the list again.
  ASSERT_GE(estados.size(), 2);
  EXPECT_EQ(estados.first(), "sync");
  EXPECT_EQ(estados.last(), "loaded");
  EXPECT_EQ(controller->state().transferencia->sentido, TransferenciaBackup::Sentido::envio);
  EXPECT_FALSE(controller->transferindo());
  ASSERT_TRUE(QFileInfo(remoto()).isFile());

  // Work after the backup: lost by the restore, as the representative was told.
  await(db().deleteAll("CLIENTES"));
  await(db().updateQuery("UPDATE PARAMETR SET codigo = ?", {"9"}));
  pedido("1002", "E");
  await(controller->findConfig());
  EXPECT_EQ(controller->state().dados->value("codigo").toString(), "9");

  estados.clear();
  // Orders with envio "E" are not listed as unsent, so the restore proceeds without a second
  // confirmation.
  EXPECT_EQ(await(controller->pedidosNaoEnviados()), QList<Row>());
  EXPECT_EQ(await(controller->restaurarBackupBD(false)).resultado, RestauracaoBD::restaurado);
  // Two loading and loaded pairs: the restore, then reloading the screen's data from the restored
  // file.
  EXPECT_EQ(estados, QStringList({"loading", "loaded", "loading", "loaded"}));
  EXPECT_EQ(linhas("CLIENTES"), clientes);
  EXPECT_EQ(linhas("pedidos"), pedidos);
  // The screen's data is the restored file's.
  EXPECT_EQ(controller->state().dados->value("codigo").toString(), "7");
}

TEST_F(ConfiguracaoBackupTest, UnsentOrdersAreListedAndBlockTheRestoreUntilConfirmedTwice) {
  semear();
  ASSERT_EQ(await(controller->criarBackupBD()), EnvioBD::enviado);
  // An order with envio "A" is unsent. It is listed with its client's name, taken from the
  // CLIENTES seed.
  pedido("20260201090000000", "A");
  const std::optional<QList<Row>> pendentes = await(controller->pedidosNaoEnviados());
  ASSERT_TRUE(pendentes.has_value());
  ASSERT_EQ(pendentes->size(), 1);
  EXPECT_EQ(pendentes->first().value("id").toString(), "20260201090000000");
  EXPECT_EQ(pendentes->first().value("nome").toString(), "Cliente 2");

  const QByteArray antes = hashLocal();
  // Without confirmation the restore stops, and the local file's bytes stay the same.
  EXPECT_EQ(await(controller->restaurarBackupBD(false)).resultado,
            RestauracaoBD::pedidosNaoEnviados);
  EXPECT_EQ(hashLocal(), antes);
  EXPECT_EQ(controller->state().status, ConfiguracaoStatus::loaded);

  // Prepared first, as the screen does: the question names the order, and a first "yes" alone
  // does not replace the file.
  const ConfiguracaoController::CopiaPreparada preparada = await(controller->prepararRestauracao());
  ASSERT_TRUE(preparada.resumo.has_value());
  EXPECT_TRUE(TextosBackup::pedeSegundaConfirmacao(*preparada.resumo));
  EXPECT_TRUE(TextosBackup::textoConfirmacao(*preparada.resumo)
                  .contains("Nº 20260201090000000, Cliente 2 (venda, 01/02/2026)"));
  // Preparing alone is not consent: only passing true replaces the file, after which no unsent
  // order remains.
  EXPECT_EQ(await(controller->restaurarBackupBD(false)).resultado,
            RestauracaoBD::pedidosNaoEnviados);
  EXPECT_EQ(hashLocal(), antes);
  EXPECT_EQ(await(controller->restaurarBackupBD(true)).resultado, RestauracaoBD::restaurado);
  EXPECT_EQ(await(controller->pedidosNaoEnviados())->size(), 0);
}

TEST_F(ConfiguracaoBackupTest, ABrokenCopyLeavesTheLocalFileAsItWas) {
  semear();
  ASSERT_EQ(await(controller->criarBackupBD()), EnvioBD::enviado);
  QFile enviado(remoto());
  ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
  const QByteArray boa = enviado.readAll();
  enviado.close();
  await(db().deleteAll("CLIENTES"));
  const QByteArray antes = hashLocal();

  for (const QByteArray& copia :
       {boa.left(boa.size() / 2), QByteArray("não é SQLite\n").repeated(500)}) {
    QFile f(remoto());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(copia);
    f.close();
    EXPECT_EQ(await(controller->restaurarBackupBD(false)).resultado, RestauracaoBD::backupInvalido);
    EXPECT_EQ(hashLocal(), antes);
    // The local table emptied before the attempt stays empty and readable, so the file in use was
    // never swapped.
    EXPECT_EQ(linhas("CLIENTES").size(), 0);  // still the local file, still open
  }
}

TEST(ConfiguracaoMensagens, EveryRestoreOutcomeHasItsOwnMessage) {
  using Tipo = TextosBackup::Mensagem::Tipo;
  QSet<QString> textos;
  // All nine outcomes are covered. Only restaurado is a success and only cancelado is informative;
  // every other outcome is an error.
  for (RestauracaoBD r :
       {RestauracaoBD::restaurado, RestauracaoBD::pedidosNaoEnviados,
        RestauracaoBD::semBackupNoServidor, RestauracaoBD::backupInvalido,
        RestauracaoBD::backupDeOutroRepresentante, RestauracaoBD::backupGrandeDemais,
        RestauracaoBD::falhaServidor, RestauracaoBD::falhaLocal, RestauracaoBD::cancelado}) {
    ResultadoRestauracao resultado;
    resultado.resultado = r;
    const TextosBackup::Mensagem m = TextosBackup::mensagemRestauracao(resultado);
    EXPECT_EQ(m.tipo, r == RestauracaoBD::restaurado  ? Tipo::sucesso
                      : r == RestauracaoBD::cancelado ? Tipo::informacao
                                                      : Tipo::erro);
    EXPECT_FALSE(m.texto.isEmpty());
    textos.insert(m.texto);
  }
  // Nine distinct texts: no two outcomes share a message.
  EXPECT_EQ(textos.size(), 9);
}

// The result says where the replaced file went, what kept its sent state and that the company's
// data comes again with the next import.
TEST(ConfiguracaoMensagens, TheRestoreResultTellsWhatWasKept) {
  ResultadoRestauracao r;
  r.resultado = RestauracaoBD::restaurado;
  r.arquivoAnterior = "/docs/rep@vendrix.test.db.anterior-20260214-101500";
  r.enviadosMantidos = 2;
  const QString texto = TextosBackup::mensagemRestauracao(r).texto;
  // The short message names only the file name of the replaced database, without its folder.
  EXPECT_EQ(texto,
            "Backup restaurado! Banco anterior guardado como "
            "rep@vendrix.test.db.anterior-20260214-101500.");
  QString detalhes = TextosBackup::detalhesRestauracao(r).join('\n');
  EXPECT_TRUE(detalhes.contains("rep@vendrix.test.db.anterior-20260214-101500"));
  EXPECT_FALSE(detalhes.contains("/docs/"));
  EXPECT_TRUE(detalhes.contains("2 pedido(s) enviado(s) depois do backup seguem como enviados"));
  EXPECT_TRUE(detalhes.contains("importados de novo"));
  EXPECT_FALSE(detalhes.contains("confira"));
  // Unchecked sent orders add the advice to check the order list, and orders awaiting the server
  // are counted separately.
  r.enviadosConferidos = false;
  r.emEnvioMantidos = 1;
  detalhes = TextosBackup::detalhesRestauracao(r).join('\n');
  EXPECT_TRUE(detalhes.contains("confira a lista de pedidos")) << detalhes.toStdString();
  EXPECT_TRUE(detalhes.contains("1 pedido(s) que aguardavam a resposta do servidor"));
  r.resultado = RestauracaoBD::falhaLocal;
  // Any outcome other than restaurado has no details.
  EXPECT_TRUE(TextosBackup::detalhesRestauracao(r).isEmpty());

  EXPECT_EQ(TextosBackup::mensagemEnvio(EnvioBD::enviado).texto, "Sucesso ao enviar o BACKUP!");
  EXPECT_EQ(TextosBackup::mensagemEnvio(EnvioBD::falhou).texto,
            "Falha ao enviar o BACKUP, tente novamente!");
  EXPECT_EQ(TextosBackup::mensagemEnvio(EnvioBD::cancelado).tipo,
            TextosBackup::Mensagem::Tipo::informacao);
}

// The restore's dialogs as the screen shows them: the second question only while unsent orders
// exist (or could not be checked), an answer of no that says what stays, and the notice only
// after a restore done.
TEST(ConfiguracaoMensagens, TheRestoreDialogsAreBuiltFromTheCopysDescription) {
  ResumoBackup r;
  r.arquivoExiste = true;
  r.pedidosNoBackup = 4;
  r.pedidosNoArquivo = 4;
  const TextosBackup::Pergunta primeira = TextosBackup::perguntaRestauracao(r);
  EXPECT_EQ(primeira.titulo, "Restaurar Backup Local");
  EXPECT_EQ(primeira.texto, TextosBackup::textoConfirmacao(r));
  EXPECT_EQ(primeira.nao, "Cancelar");
  EXPECT_EQ(primeira.sim, "Restaurar");
  // A readable file with no unsent orders needs no second question.
  EXPECT_FALSE(TextosBackup::segundaPerguntaRestauracao(r));

  r.naoEnviados = {Row{{"id", "20240131235959123"}}, Row{{"id", "20240131235959124"}}};
  const auto segunda = TextosBackup::segundaPerguntaRestauracao(r);
  ASSERT_TRUE(segunda);
  EXPECT_EQ(segunda->titulo, "Pedidos não enviados");
  EXPECT_TRUE(segunda->texto.contains("Os 2 pedido(s) não enviado(s)"))
      << segunda->texto.toStdString();
  EXPECT_EQ(segunda->sim, "Restaurar mesmo assim");
  r.naoEnviados.clear();
  r.arquivoLegivel = false;
  // An unreadable local file alone brings the second question back, since its orders could not be
  // checked.
  EXPECT_TRUE(TextosBackup::segundaPerguntaRestauracao(r));

  EXPECT_EQ(TextosBackup::textoRestauracaoCancelada(false),
            "Restauração cancelada. Nada foi alterado.");
  EXPECT_EQ(TextosBackup::textoRestauracaoCancelada(true),
            "Restauração cancelada: os pedidos não enviados continuam neste computador.");

  ResultadoRestauracao resultado;
  resultado.resultado = RestauracaoBD::restaurado;
  resultado.arquivoAnterior = "/docs/rep@vendrix.test.db.anterior-20260214-101500";
  // The notice after a restore lists the same lines as detalhesRestauracao. A failed restore shows
  // none.
  const auto aviso = TextosBackup::avisoRestauracao(resultado);
  ASSERT_TRUE(aviso);
  EXPECT_EQ(aviso->titulo, "Backup restaurado");
  EXPECT_EQ(aviso->botao, "Entendi");
  EXPECT_EQ(aviso->linhas, TextosBackup::detalhesRestauracao(resultado));
  resultado.resultado = RestauracaoBD::falhaServidor;
  EXPECT_FALSE(TextosBackup::avisoRestauracao(resultado));
}

TEST(ConfiguracaoMensagens, TheQuestionSaysWhatComesBackAndWhatLeaves) {
  ResumoBackup r;
  r.dataServidor = QDateTime(QDate(2026, 1, 15), QTime(10, 30));
  r.arquivoExiste = true;
  r.pedidosNoBackup = 12;
  r.pedidosNoArquivo = 15;
  // 15 orders here against 12 in the copy: the 3 newer ones are named as lost.
  r.pedidosForaDoBackup = 3;
  QString texto = TextosBackup::textoConfirmacao(r);
  for (const char* parte :
       {"Backup no servidor: 15/01/2026 10:30", "Pedidos no backup: 12; neste computador: 15",
        "3 pedido(s) deste computador são mais novos que o backup"}) {
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  }
  EXPECT_FALSE(TextosBackup::pedeSegundaConfirmacao(r));

  r.dataServidor = {};
  // With no server date, a previous copy and an unreadable file, each gets its own wording, and
  // the second confirmation is required.
  r.copiaAnterior = true;
  r.arquivoLegivel = false;
  texto = TextosBackup::textoConfirmacao(r);
  EXPECT_TRUE(texto.contains("data não informada pelo servidor"));
  EXPECT_TRUE(texto.contains("cópia anterior"));
  EXPECT_TRUE(texto.contains("não foi possível conferir"));
  EXPECT_TRUE(TextosBackup::pedeSegundaConfirmacao(r));

  using S = TransferenciaBackup::Sentido;
  // With total 0 and nothing sent the plain text is shown. 512 KB of 2 MB gives 25%. When
  // receiving with no known total, only the size so far appears, for example 1.5 MB shown as "1,5
  // MB". When all bytes are sent, the text says it waits for the server.
  EXPECT_EQ(TextosBackup::textoTransferencia({S::envio, 0, 0}), "Enviando backup…");
  EXPECT_EQ(TextosBackup::textoTransferencia({S::envio, 512 * 1024, 2 * 1024 * 1024}),
            "Enviando backup: 25%\n512 KB de 2,0 MB");
  EXPECT_EQ(TextosBackup::textoTransferencia({S::recebimento, 3 * 1024 * 1024 / 2, 0}),
            "Baixando backup: 1,5 MB");
  EXPECT_EQ(TextosBackup::textoTransferencia({S::envio, 4096, 4096}),
            "Enviando backup: 100%\nAguardando o servidor…");
}

// "Usuário" follows the database's own rule for file names: dots are ordinary characters.
TEST(ConfiguracaoUsuario, TheUserFollowsTheDatabasesRuleForFileNames) {
  // The controller's check and the database's file-name rule must agree on every sample, including
  // double dots, "..", separators, a newline and the empty text.
  for (const QString email : {"joao..silva@empresa.com.br", "..", "fim..", "rep@vendrix.test",
                              "../fora", "a/b", "a\\b", "c:d", "linha\nquebrada", ""}) {
    SCOPED_TRACE(email.toStdString());
    EXPECT_EQ(ConfiguracaoController::usuarioInvalido(email).isEmpty(),
              DatabaseHelper::usuarioNomeiaArquivo(email));
  }
  EXPECT_EQ(ConfiguracaoController::usuarioInvalido("joao..silva@empresa.com.br"), QString());
}

// Saving another "Usuário" keeps this session on its own file; the new one opens at the next
// login. Otherwise another representative's pending orders would be sent with this session.
TEST_F(ConfiguracaoControllerTest, AnotherUserTakesEffectAtTheNextLogin) {
  AuthModel auth;
  auth.codigo = "7";
  auth.email = "rep@vendrix.test";
  Util::salvarSessao(auth);
  // Opens the database file named by the saved e-mail and adds one unsent order to it.
  db().iniciarSessao();
  await(db().insert("pedidos", {{"id", "1001"}, {"envio", "A"}, {"situacao", "V"}}));

  ConfiguracaoDados d = controller->lerDados();
  d.email = "joao..silva@empresa.com.br";
  // The session takes the new e-mail, but the open database stays the old file, and no file exists
  // yet for the new name.
  ASSERT_EQ(controller->salvar(d), std::nullopt);
  EXPECT_EQ(Util::AUTH().email, "joao..silva@empresa.com.br");
  EXPECT_EQ(await(db().queryAllRows("pedidos")).size(), 1);
  EXPECT_EQ(db().caminhoBase(), docs("rep@vendrix.test.db"));
  EXPECT_FALSE(QFileInfo::exists(docs("joao..silva@empresa.com.br.db")));

  // Logout and login: the new e-mail's file.
  await(db().fecharConexao());
  db().iniciarSessao();
  EXPECT_TRUE(await(db().queryAllRows("pedidos")).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(docs("joao..silva@empresa.com.br.db")));
}

}  // namespace
