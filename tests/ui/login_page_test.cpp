/*
 * Tests the login screen of the running application against a demo server. The tests cover the
 * names a screen reader finds, the field checks made before any request, the replies to a refusal
 * and to a server failure, the remembered credentials, Enter handling, a session stored without
 * passwords, starting straight from a stored session, and a notice passed as a route argument. The
 * helpers return the login page only once it is ready and wait for the home route.
 * DeleteDatabaseTest covers the gear of the narrow layout, which deletes a user's local database
 * after a confirmation. encerrada_ counts how many times the program has closed after a deletion.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <functional>

#include "framework/confirm_dialog.h"
#include "local/box.h"
#include "local/secret_store.h"
#include "pages/home/home_page.h"
#include "support/app_fixture.h"
#include "util/paths.h"

namespace {

class LoginPageTest : public AppFixture {
 protected:
  // Null until the page exists and reports ready, so waits can poll it.
  LoginPage* login() {
    LoginPage* p = page<LoginPage>();
    return p && p->ready() ? p : nullptr;
  }
  void waitForLogin() { QTRY_VERIFY_WITH_TIMEOUT(login() != nullptr, 10000); }
  // The route alone is not enough: the home page must also be ready before tests read its
  // controller.
  void waitForHome() {
    QTRY_COMPARE_WITH_TIMEOUT(route(), QStringLiteral("/home"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>() && page<HomePage>()->ready(), 10000);
  }
};

// What a screen reader meets on the login card: every button has a name, and the pictures at the
// start of the user and password fields are no buttons (they only repeat the fields' labels).
TEST_F(LoginPageTest, AScreenReaderMeetsNoUnnamedButton) {
  start();
  waitForLogin();
  QStringList botoes;
  // std::function is needed because the lambda calls itself. Invisible nodes are skipped along
  // with their subtrees, and only the Button and PushButton roles are collected.
  std::function<void(QAccessibleInterface*)> percorrer = [&](QAccessibleInterface* i) {
    for (int c = 0; c < i->childCount(); ++c) {
      QAccessibleInterface* filho = i->child(c);
      if (!filho || filho->state().invisible) continue;
      if (filho->role() == QAccessible::Button || filho->role() == QAccessible::PushButton)
        botoes.append(filho->text(QAccessible::Name));
      percorrer(filho);
    }
  };
  percorrer(QAccessible::queryAccessibleInterface(login()));
  // The list is compared whole and in order, so an unnamed button would add an empty string and
  // fail the test.
  EXPECT_EQ(botoes, QStringList({"mostrar", "ACESSAR"}));
  // Neither field holds a control of its own besides the password's eye.
  EXPECT_TRUE(find<QLineEdit>("usuario")->findChildren<QToolButton*>().isEmpty());
  const auto olho = find<QLineEdit>("senha")->findChildren<QToolButton*>();
  ASSERT_EQ(olho.size(), 1);
  EXPECT_EQ(olho.first()->accessibleName(), "mostrar");
}

// The server address points at a port with nothing behind it, so any request that slipped through
// would show an error banner. The status staying initial proves that no request was made.
TEST_F(LoginPageTest, FieldChecksRefuseBeforeAnyRequest) {
  // No server behind this address: a request would end in an error banner.
  apontarServidor(QStringLiteral("http://127.0.0.1:9/apidados/"));
  start();
  waitForLogin();
  struct Case {
    QString usuario, senha, erroUsuario, erroSenha;
  };
  // In the cases, a four-letter user and a three-digit password pass, while "abc" and "12" are
  // refused as invalid.
  const Case cases[] = {
      {"", "", "Usuário obrigatório", "Senha obrigatória"},
      {"abc", "12", "Usuário inválido", "Senha inválida"},
      {"a", "1", "Usuário inválido", "Senha inválida"},
      {"abcd", "", "", "Senha obrigatória"},
      {"", "123", "Usuário obrigatório", ""},
  };
  for (const Case& c : cases) {
    entrar(c.usuario, c.senha);
    // A hidden error label counts as no error even if it still holds old text.
    EXPECT_EQ(find<QLabel>("usuario_error")->isVisible() ? find<QLabel>("usuario_error")->text()
                                                         : QString(),
              c.erroUsuario)
        << c.usuario.toStdString();
    EXPECT_EQ(
        find<QLabel>("senha_error")->isVisible() ? find<QLabel>("senha_error")->text() : QString(),
        c.erroSenha)
        << c.senha.toStdString();
    EXPECT_EQ(login()->controller().state().status, LoginStatus::initial);
  }
  EXPECT_EQ(route(), "/");
}

// A wrong password leaves the form at "/", closes the loader and stores no session under auth.
TEST_F(LoginPageTest, WrongPasswordShowsTheRefusalAndStaysOnTheForm) {
  start();
  waitForLogin();
  entrar(DemoServer::demoUser(), "senha-errada");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QStringLiteral("Login ou senha inválidos"), 10000);
  EXPECT_EQ(login()->controller().state().status, LoginStatus::loginError);
  EXPECT_FALSE(login()->loaderOpen());
  EXPECT_EQ(route(), "/");
  EXPECT_FALSE(BOX.read("auth").isValid());
}

TEST_F(LoginPageTest, ServerFailureShowsTheGenericMessage) {
  // The login endpoint is made to answer 500, which must give the generic message and the error
  // status, not the refusal.
  server_->setFault("get_login_v3.php", "status=500");
  start();
  waitForLogin();
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QStringLiteral("Erro ao realizar login"), 10000);
  EXPECT_EQ(login()->controller().state().status, LoginStatus::error);
  EXPECT_FALSE(login()->loaderOpen());
}

TEST_F(LoginPageTest, RememberKeepsCredentialsEvenWhenTheLoginFails) {
  start();
  waitForLogin();
  ASSERT_TRUE(find<QCheckBox>("lembrar")->isChecked());  // ticked on a first start
  // The password holds &, #, +, %, a space and an accented letter. It must come back intact from
  // the secret store, and what storage keeps under senha must not equal it.
  entrar(DemoServer::demoUser(), "p&ss #+% é");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QStringLiteral("Login ou senha inválidos"), 10000);
  EXPECT_EQ(BOX.read("usuario").toString(), DemoServer::demoUser());
  EXPECT_EQ(SecretStore::readProtected("senha"), "p&ss #+% é");
  EXPECT_NE(BOX.read("senha").toString(), "p&ss #+% é");  // never in the clear
  EXPECT_TRUE(BOX.read("lembrar").toBool());

  restart();
  waitForLogin();
  EXPECT_EQ(find<QLineEdit>("usuario")->text(), DemoServer::demoUser());
  EXPECT_EQ(find<QLineEdit>("senha")->text(), "p&ss #+% é");
  EXPECT_TRUE(find<QCheckBox>("lembrar")->isChecked());

  // Unticked: the remembered user and password are cleared, the box's own value stays.
  find<QCheckBox>("lembrar")->setChecked(false);
  entrar(DemoServer::demoUser(), "outra-errada");
  QTRY_VERIFY_WITH_TIMEOUT(login()->controller().state().status == LoginStatus::loginError, 10000);
  EXPECT_EQ(BOX.read("usuario").toString(), "");
  EXPECT_EQ(BOX.read("senha").toString(), "");
  restart();
  waitForLogin();
  EXPECT_EQ(find<QLineEdit>("usuario")->text(), "");
  EXPECT_EQ(find<QLineEdit>("senha")->text(), "");
}

// Enter on an empty field keeps the focus there. On a filled user field it moves to the password,
// and on a filled password it submits.
TEST_F(LoginPageTest, EnterMovesFocusThenSubmits) {
  start();
  waitForLogin();
  auto* u = find<QLineEdit>("usuario");
  auto* s = find<QLineEdit>("senha");
  u->setFocus();
  QTest::keyClick(u, Qt::Key_Return);
  EXPECT_TRUE(u->hasFocus());  // nothing typed: stays
  QTest::keyClicks(u, DemoServer::demoUser());
  QTest::keyClick(u, Qt::Key_Return);
  EXPECT_TRUE(s->hasFocus());
  QTest::keyClick(s, Qt::Key_Return);
  EXPECT_TRUE(s->hasFocus());  // no password: stays, nothing sent
  EXPECT_EQ(login()->controller().state().status, LoginStatus::initial);
  QTest::keyClicks(s, DemoServer::demoPassword());
  QTest::keyClick(s, Qt::Key_Return);
  waitForHome();
}

TEST_F(LoginPageTest, SuccessStoresTheSessionWithoutPasswords) {
  start();
  waitForLogin();
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  waitForHome();
  // A depth of 1 means the home page replaced the login screen instead of being pushed on top of
  // it.
  EXPECT_EQ(nav()->depth(), 1);  // the login screen is gone from the stack
  const QString auth = BOX.read("auth").toString();
  ASSERT_FALSE(auth.isEmpty());
  EXPECT_TRUE(Util::AUTH().codigo.has_value());
  EXPECT_FALSE(Util::AUTH().email.value_or("").isEmpty());
  // value_or("x") makes a missing password fail as well as a filled one: both fields must be
  // present and empty.
  const auto stored = AuthModel::fromJson(QJsonDocument::fromJson(auth.toUtf8()).object());
  EXPECT_EQ(stored.senha.value_or("x"), "");
  EXPECT_EQ(stored.senhaftp.value_or("x"), "");
}

TEST_F(LoginPageTest, StoredSessionGoesStraightHomeWithoutARequest) {
  start();
  waitForLogin();
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  waitForHome();
  // Today's import is marked as done, and nothing listens at the server address any more:
  // the next start must reach the home screen on the stored session alone.
  QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 20000);
  apontarServidor(QStringLiteral("http://127.0.0.1:9/apidados/"));
  restart();
  waitForHome();
  EXPECT_EQ(page<HomePage>()->controller().state().status, HomeStatus::initial);
  EXPECT_TRUE(bannerText().isEmpty());
}

TEST_F(LoginPageTest, UnreadableStoredSessionKeepsTheForm) {
  // Storage holds text that is not JSON, so reading the stored session fails and the app stays on
  // the form with the generic banner.
  BOX.write("auth", QStringLiteral("{não é json"));
  restart();
  waitForLogin();
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QStringLiteral("Erro ao realizar login"), 5000);
  EXPECT_EQ(route(), "/");
  EXPECT_FALSE(login()->loaderOpen());
}

TEST_F(LoginPageTest, NoticeTextComesFromATextArgument) {
  start();
  waitForLogin();
  // A text argument given with /auth becomes the notice on the login card.
  nav()->replaceAll("/auth", QStringLiteral("Sessão encerrada"));
  QTRY_VERIFY(login() != nullptr);
  EXPECT_EQ(find<QLabel>("login_aviso")->text(), "Sessão encerrada");
  EXPECT_TRUE(find<QLabel>("login_aviso")->isVisible());
}

class DeleteDatabaseTest : public LoginPageTest {
 protected:
  // The database file is the given name plus .db, inside the documents folder.
  QString dbFile(const QString& name) { return Paths::documents() + "/" + name + ".db"; }
  // Waits for the dialog to open and then to close, so the result of the answer can be checked
  // right away.
  void pressGearAndAnswer(bool yes) {
    auto* gear = find<QToolButton>("deletar_bd");
    ASSERT_TRUE(gear && gear->isVisible());
    QTest::mouseClick(gear, Qt::LeftButton);
    QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") != nullptr);
    QTest::mouseClick(find<QWidget>(yes ? "confirm_yes" : "confirm_no"), Qt::LeftButton);
    QTRY_VERIFY(find<ConfirmDialog>("confirm_dialog") == nullptr);
  }
};

// At 1280 by 720 the layout is wide and shows the side panel with no gear. At 420 pixels wide the
// panel goes away, the gear appears and the card stays between 300 and 400 pixels wide.
TEST_F(DeleteDatabaseTest, OnlyTheNarrowLayoutOffersIt) {
  start(QSize(1280, 720));
  waitForLogin();
  EXPECT_TRUE(login()->isWide());
  EXPECT_FALSE(find<QToolButton>("deletar_bd")->isVisible());
  EXPECT_TRUE(find<QWidget>("login_panel")->isVisible());
  window_->resize(420, 760);
  QTRY_VERIFY(!login()->isWide());
  EXPECT_TRUE(find<QToolButton>("deletar_bd")->isVisible());
  EXPECT_FALSE(find<QWidget>("login_panel")->isVisible());
  const int cardWidth = find<QWidget>("login_card_area")->width();
  EXPECT_GE(cardWidth, 300);
  EXPECT_LE(cardWidth, 400);
}

// An empty user field is refused with a banner before any dialog opens. Answering no keeps the
// file. Answering yes deletes it and empties the sync marker. The program closes a little later,
// which is why encerrada_ is 0 at first and 1 within five seconds.
TEST_F(DeleteDatabaseTest, DeletesTheUsersFileEmptiesSyncAndCloses) {
  QDir().mkpath(Paths::documents());
  QFile f(dbFile("rep@empresa.com.br"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  BOX.write("sync", QStringLiteral("2026-12-14rep@empresa.com.br"));
  start(QSize(420, 760));
  waitForLogin();

  find<QLineEdit>("usuario")->clear();
  QTest::mouseClick(find<QToolButton>("deletar_bd"), Qt::LeftButton);
  EXPECT_EQ(bannerText(), "Informe o usuário no campo.");

  find<QLineEdit>("usuario")->setText("rep@empresa.com.br");
  pressGearAndAnswer(false);
  EXPECT_TRUE(QFile::exists(dbFile("rep@empresa.com.br")));

  pressGearAndAnswer(true);
  QTRY_COMPARE(bannerText(), QStringLiteral("Banco Local deletado!!!"));
  EXPECT_FALSE(QFile::exists(dbFile("rep@empresa.com.br")));
  EXPECT_EQ(BOX.read("sync").toString(), "");
  EXPECT_EQ(encerrada_, 0);
  QTRY_COMPARE_WITH_TIMEOUT(encerrada_, 1, 5000);
}

// The files are named after the e-mail the server gives at the login, not after the user name
// typed on the form: the user name finds its file through what the logins on this machine
// recorded. A name with no file deletes nothing, says so and leaves the program open.
TEST_F(DeleteDatabaseTest, TheUserNameFindsItsFileOrSaysThereIsNone) {
  // A real login creates the file named after the demo e-mail. The session is then ended and the
  // form shown again, so the user name must be mapped to that e-mail through what the login
  // recorded.
  start(QSize(420, 760));
  waitForLogin();
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  waitForHome();
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dbFile("demo@vendrix.com.br")), 10000);
  page<HomePage>()->controller().sair();
  nav()->replaceAll("/auth");
  waitForLogin();

  find<QLineEdit>("usuario")->setText("ninguem");
  pressGearAndAnswer(true);
  QTRY_COMPARE(bannerText(), QStringLiteral("Nenhum banco local encontrado para \"ninguem\" neste "
                                            "computador. Nada foi apagado."));
  EXPECT_TRUE(QFile::exists(dbFile("demo@vendrix.com.br")));

  find<QLineEdit>("usuario")->setText(DemoServer::demoUser());
  pressGearAndAnswer(true);
  QTRY_COMPARE(bannerText(), QStringLiteral("Banco Local deletado!!!"));
  EXPECT_FALSE(QFile::exists(dbFile("demo@vendrix.com.br")));
  // The journal, WAL and shared-memory side files must go along with the database file.
  for (const char* lateral : {"-journal", "-wal", "-shm"})
    EXPECT_FALSE(QFile::exists(dbFile("demo@vendrix.com.br") + lateral)) << lateral;
  QTRY_COMPARE_WITH_TIMEOUT(encerrada_, 1, 5000);
}

TEST_F(DeleteDatabaseTest, ANameThatLeavesTheFolderDeletesNothing) {
  QTemporaryDir outside;
  const QString victim = outside.filePath("victim.db");
  QFile f(victim);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  start(QSize(420, 760));
  waitForLogin();
  // The typed name is a relative path from the documents folder to a file outside it. It is
  // refused as an invalid name, and the outside file is kept.
  const QString relative = QDir(Paths::documents()).relativeFilePath(outside.filePath("victim"));
  find<QLineEdit>("usuario")->setText(relative);
  pressGearAndAnswer(true);
  QTRY_COMPARE(bannerText(),
               QStringLiteral("Não foi possível deletar o banco local: nome de usuário inválido."));
  EXPECT_TRUE(QFile::exists(victim));
  EXPECT_EQ(Messages::current()->kindName(), "error");
}

// A double dot inside the e-mail is accepted as a name. The removal fails only because the journal
// is a non-empty folder. The error must therefore speak of a file in use or without permission,
// not of a bad name, and the program stays open.
TEST_F(DeleteDatabaseTest, AFileTheDiskWillNotLetGoIsNotCalledABadName) {
  QDir().mkpath(Paths::documents());
  QFile f(dbFile("joao..silva@empresa.com.br"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // A side file in the way that cannot be removed (a folder: refused even to root).
  ASSERT_TRUE(QDir().mkpath(dbFile("joao..silva@empresa.com.br") + "-journal/preso"));
  start(QSize(420, 760));
  waitForLogin();
  find<QLineEdit>("usuario")->setText("joao..silva@empresa.com.br");
  pressGearAndAnswer(true);
  QTRY_COMPARE(bannerText(), QStringLiteral("Não foi possível deletar o banco local: o arquivo "
                                            "está em uso ou sem permissão."));
  EXPECT_EQ(Messages::current()->kindName(), "error");
  EXPECT_TRUE(QFile::exists(dbFile("joao..silva@empresa.com.br")));
  EXPECT_EQ(encerrada_, 0);
}

}  // namespace
