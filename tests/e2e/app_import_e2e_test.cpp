// Runs the real program, host and application library, against the stand-in company server:
// a representative whose session is stored starts the program, lands on the home screen and the
// day's import fills the local database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "features/login/auth_repository_impl.h"
#include "local/box.h"
#include "rest_cliente/api_client.h"
#include "support/demo_server.h"
#include "support/temp_store.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

int countRows(const QString& file, const char* table) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

QCoro::Task<AuthModel> entrar(std::shared_ptr<ApiClient> client) {
  AuthRepositoryImpl repository(client);
  try {
    co_return co_await repository.login(DemoServer::demoUser(), DemoServer::demoPassword());
  } catch (...) {
    co_return AuthModel{};  // waitFor would never return on a thrown task
  }
}

TEST(AppEndToEnd, StoredSessionReachesHomeAndImportsTheDay) {
  DemoServer server;
  ASSERT_TRUE(server.started()) << server.startError().toStdString();
  TempStore store;

  // The session a login left on this machine yesterday: stored, no password in it.
  const AuthModel auth = QCoro::waitFor(entrar(std::make_shared<ApiClient>(server.baseUrl())));
  ASSERT_TRUE(auth.codigo.has_value());
  Util::salvarSessao(auth);
  ASSERT_TRUE(BOX.flush());
  const QString dataDir = Paths::appData();
  const QString documents = Paths::documents();

  // An import answer a crashed run left behind (the import writes its answer to a file).
  const QString respostas = QDir(dataDir).filePath("respostas");
  ASSERT_TRUE(QDir().mkpath(respostas));
  QFile velha(QDir(respostas).filePath("resposta-velha.json"));
  ASSERT_TRUE(velha.open(QIODevice::WriteOnly));
  velha.write(QByteArray(64 * 1024, '{'));
  velha.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("VENDRIX_DATA_DIR", dataDir);
  env.insert("VENDRIX_DOCUMENTS", documents);
  env.insert("VENDRIX_OPENER_LOG", store.path("opened.log"));
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::MergedChannels);
  const QString shot = store.path("home.png");
  app.start(QStringLiteral(VENDRIX_BINARY_DIR "/vendrix"),
            {"--server-url=" + server.baseUrl(), "--screenshot=" + shot, "--screenshot-delay=12000",
             "--quit-after-screenshot"});
  ASSERT_TRUE(app.waitForStarted(10000));
  QString out;
  // The import's end is written to the diagnostic log; the program then closes by itself.
  while (app.state() != QProcess::NotRunning && app.waitForReadyRead(60000))
    out += QString::fromUtf8(app.readAll());
  app.waitForFinished(60000);
  out += QString::fromUtf8(app.readAll());
  ASSERT_EQ(app.exitStatus(), QProcess::NormalExit) << out.toStdString();
  EXPECT_EQ(app.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("Importação de dados concluída")) << out.toStdString();
  EXPECT_TRUE(QFile::exists(shot));

  const QString db = QDir(documents).filePath(auth.email.value_or("") + ".db");
  EXPECT_GT(countRows(db, "CLIENTES"), 0);
  EXPECT_GT(countRows(db, "PRODUTOS"), 0);
  EXPECT_EQ(countRows(db, "FAIXAS"), 1);
  // The start removed the old answer, and the day's import its own.
  EXPECT_EQ(QDir(respostas).entryList(QDir::Files | QDir::Hidden), QStringList());

  // The program saved its store: the day is marked, the session is still there.
  store.restart();
  EXPECT_TRUE(BOX.read("sync").toString().endsWith(auth.email.value_or("?")));
  EXPECT_TRUE(Util::AUTH().codigo.has_value());
}

}  // namespace
