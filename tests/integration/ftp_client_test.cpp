/*
 * Integration tests that run FtpClient against the local FtpServer fixture, and once against a
 * bare QTcpServer that never answers. The fixture's SetUp stops each test unless the server
 * started, and its helpers write and read files in a temporary local folder and build random
 * payloads. The tests check round trips with unusual names and folders, refusals that happen
 * before any session opens, time-outs, that a download replaces the local file only when it is
 * whole, and that a failed upload still leaves a restorable copy on the server.
 */
#include "backup/ftp_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include "support/ftp_server.h"

namespace {

class FtpClientTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps every test from running against a server that never listened, and
  // it prints the start error.
  void SetUp() override { ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString(); }

  FtpSettings settings(const QString& folder) const {
    return FtpSettings::from(ftp.settings(folder));
  }
  // Blocks until the coroutine finishes and hands back its result, so each test reads
  // sequentially.
  static FtpResult await(QCoro::Task<FtpResult> task) { return QCoro::waitFor(std::move(task)); }

  // Creates or truncates the file inside the temporary folder and returns its full path; a failed
  // open is only a non-fatal expectation, so the path is still returned.
  QString escrever(const QString& nome, const QByteArray& bytes) const {
    QFile f(local.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static QByteArray ler(const QString& arquivo) {
    QFile f(arquivo);
    // A missing or unreadable file reads as an empty array, so comparisons fail instead of
    // aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QByteArray aleatorio(int tamanho) {
    // Left uninitialized because every byte is overwritten next; bounded(256) yields values 0 to
    // 255.
    QByteArray bytes(tamanho, Qt::Uninitialized);
    for (char& b : bytes) b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
  }

  FtpServer ftp;
  QTemporaryDir local;
};

// Names with characters that mean something in a URL or to a shell reach the server as they are,
// in a nested folder that the upload creates, and come back byte for byte.
TEST_F(FtpClientTest, IdaEVoltaComNomesEstranhosEPastasCriadas) {
  const QString pasta = QStringLiteral("copias/2024 jan/ação");
  const QString nome = QStringLiteral("rep+ção #1%41@x;y.db");
  const FtpClient client(settings(pasta));

  const QByteArray primeiro = aleatorio(300 * 1024);
  ASSERT_TRUE(await(client.upload(escrever("a", primeiro), nome)).ok());
  EXPECT_EQ(ler(ftp.filePath(pasta + '/' + nome)), primeiro);

  // 1000 bytes against 300 KiB: a leftover tail of the first upload would make the comparison
  // fail.
  const QByteArray segundo = aleatorio(1000);  // smaller: the old bytes must not survive
  ASSERT_TRUE(await(client.upload(escrever("b", segundo), nome)).ok());
  EXPECT_EQ(ler(ftp.filePath(pasta + '/' + nome)), segundo);
  // The ".part" name beside the target must be gone after a successful upload.
  EXPECT_FALSE(QFile::exists(ftp.filePath(pasta + '/' + nome + ".part")));

  // The destination already holds other text, so the check proves the download replaced it
  // entirely.
  const QString volta = escrever("volta", "conteúdo anterior que deve sumir");
  ASSERT_TRUE(await(client.download(nome, volta)).ok());
  EXPECT_EQ(ler(volta), segundo);

  EXPECT_EQ(await(client.download(QStringLiteral("outro.db"), volta)).failure,
            FtpFailure::remoteMissing);
  // The parent folders "sem/pasta" do not exist, so the local file cannot be created.
  EXPECT_EQ(await(client.download(nome, local.filePath("sem/pasta/volta"))).failure,
            FtpFailure::localFile);
}

TEST_F(FtpClientTest, RecusaSemContatarOServidorOQueNaoSePodeEnviar) {
  const QString arquivo = escrever("a", "x");
  struct Caso {
    const char* nome;
    QString pasta;
    QString remoto;
    QString local;
    FtpFailure esperado;
  };
  const Caso casos[] = {
      {"sobe de pasta", "backups", "../fora.db", arquivo, FtpFailure::invalidName},
      {"barra no nome", "backups", "a/b.db", arquivo, FtpFailure::invalidName},
      {"barra invertida", "backups", "a\\b.db", arquivo, FtpFailure::invalidName},
      {"comando embutido", "backups", "x.db\r\nDELE y.db", arquivo, FtpFailure::invalidName},
      {"pasta com comando", "b\r\nRMD backups", "x.db", arquivo, FtpFailure::invalidName},
      {"nome vazio", "backups", "", arquivo, FtpFailure::invalidName},
      {"arquivo local ausente", "backups", "x.db", local.filePath("nada"), FtpFailure::localFile},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh client is built for each case, from settings carrying that case's folder.
    const FtpResult r = await(FtpClient(settings(caso.pasta)).upload(caso.local, caso.remoto));
    EXPECT_EQ(r.failure, caso.esperado);
  }
  // Default-constructed settings are reported as notConfigured.
  EXPECT_EQ(await(FtpClient(FtpSettings{}).upload(arquivo, "x.db")).failure,
            FtpFailure::notConfigured);
  // No session on the fixture shows that every refusal above happened before connecting.
  EXPECT_EQ(ftp.sessions(), 0);
}

// A server that accepts the connection and never says a word: the transfer ends at the
// configured limit (the default is 30 s) and says why.
TEST_F(FtpClientTest, ServidorMudoTerminaNoTempoLimite) {
  // This socket listens but the test never sends anything on it, so no FTP greeting ever arrives.
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
  FtpSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.port = mudo.serverPort();
  // Limits far below the default, so both calls must give up within seconds.
  const FtpClient client(s, FtpLimits{1, 1, 5});
  const QString arquivo = escrever("a", "x");

  QElapsedTimer relogio;
  relogio.start();
  const FtpResult subida = await(client.upload(arquivo, QStringLiteral("x.db")));
  const FtpResult descida = await(client.download(QStringLiteral("x.db"), arquivo));
  EXPECT_EQ(subida.failure, FtpFailure::timeout) << subida.describe().toStdString();
  EXPECT_EQ(descida.failure, FtpFailure::timeout) << descida.describe().toStdString();
  // Both timed-out calls together finishing under 20 s shows the configured limits were used, not
  // the 30 s default.
  EXPECT_LT(relogio.elapsed(), 20000);
}

// A download replaces the local file only whole: a failed or stopped one leaves it as it was, a
// complete one is private from its first byte.
TEST_F(FtpClientTest, UmRecebimentoIncompletoNaoTocaNoArquivoLocal) {
  const FtpClient client(settings("backups"));
  const QByteArray remoto = aleatorio(200 * 1024);
  ASSERT_TRUE(await(client.upload(escrever("a", remoto), "x.db")).ok());

  const QString destino = escrever("destino", "o que havia antes");
  EXPECT_EQ(await(client.download("ausente.db", destino)).failure, FtpFailure::remoteMissing);
  EXPECT_EQ(ler(destino), "o que havia antes");

  auto parar = std::make_shared<FtpObserver>();
  // Stop is set before the download starts, so it must end as cancelled.
  parar->stop = true;
  EXPECT_EQ(await(client.download("x.db", destino, parar)).failure, FtpFailure::cancelled);
  EXPECT_EQ(ler(destino), "o que havia antes");
  // Hidden is included so that a leftover temporary file, dotted or not, would appear beside "a"
  // and "destino".
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({"a", "destino"}));

  const QString novo = local.filePath("novo.db");
  const FtpResult r = await(client.download("x.db", novo));
  ASSERT_TRUE(r.ok()) << r.describe().toStdString();
  EXPECT_EQ(ler(novo), remoto);
  // The downloaded file must carry neither group nor other read permission.
  EXPECT_FALSE(QFile::permissions(novo) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
  // The server's time of the file, for the question before a restore.
  EXPECT_LT(qAbs(r.remoteTime.secsTo(QFileInfo(ftp.filePath("backups/x.db")).lastModified())), 2);
}

// Whatever the server refuses and wherever the line drops, the server keeps a good copy: the
// new one when the upload says yes, the previous one (under its name, or aside where a restore
// looks for it) when it says no.
TEST(FtpClientServidores, UmEnvioQueFalhaNuncaDeixaOServidorSemUmaCopiaBoa) {
  struct Caso {
    const char* nome;
    FtpServer::Options opcoes;
    bool enviado;
  };
  // Each case sets fixture options that refuse a rename or drop the line after the named command,
  // paired with whether the upload should report success.
  const Caso casos[] = {
      {"servidor comum", {}, true},
      {"recusa renomear por cima", {.refuseRenameOverFile = true}, true},
      {"recusa renomear", {.refuseRename = true}, false},
      {"linha cai depois de um DELE", {.goDownAfter = "DELE"}, true},
      {"recusa por cima e a linha cai depois do DELE",
       {.refuseRenameOverFile = true, .goDownAfter = "DELE"},
       true},
      {"recusa por cima e a linha cai depois do RNTO",
       {.refuseRenameOverFile = true, .goDownAfter = "RNTO"},
       false},
  };
  QTemporaryDir local;
  const auto escrever = [&](const QString& nome, const QByteArray& bytes) {
    QFile f(local.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const auto ler = [](const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray anterior = QByteArray("cópia anterior ").repeated(100);
  const QByteArray nova = QByteArray("cópia nova ").repeated(300);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new server per case, so options and files from one case never reach the next.
    FtpServer ftp(caso.opcoes);
    ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
    ASSERT_TRUE(QDir().mkpath(ftp.filePath("backups")));
    const QString nome = ftp.filePath("backups/rep.db");
    {
      QFile f(nome);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(anterior);
    }
    const FtpClient client(FtpSettings::from(ftp.settings("backups")), FtpLimits{5, 5, 60});
    const FtpResult r = QCoro::waitFor(client.upload(escrever("nova", nova), "rep.db"));
    EXPECT_EQ(r.ok(), caso.enviado) << r.describe().toStdString();
    const QString aside = ftp.filePath("backups/" + FtpClient::asideName("rep.db"));
    // The restorable copy is the file under its own name when present, otherwise the one set
    // aside.
    const QByteArray restauravel = QFileInfo::exists(nome) ? ler(nome) : ler(aside);
    EXPECT_EQ(restauravel, r.ok() ? nova : anterior);
    if (r.ok()) {
      EXPECT_FALSE(QFileInfo::exists(nome + ".part"));
      // When the line dropped, a set-aside copy may remain, so its absence is checked only while
      // the server is still up.
      if (!ftp.isDown()) EXPECT_FALSE(QFileInfo::exists(aside));
    }
  }
}

}  // namespace
