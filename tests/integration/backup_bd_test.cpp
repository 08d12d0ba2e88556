#include "local/backup_bd.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTimer>
#include <optional>

#include "local/sqlite_connection.h"
#include "support/database_fixture.h"
#include "support/ftp_server.h"
#include "support/stdout_capture.h"
#include "util/install_settings.h"

namespace {

const QString kEmail = QStringLiteral("rep@vendrix.test");
const QString kArquivo = kEmail + QStringLiteral(".db");

// A real FTP server per test; the session's documents folder and temporary folder are private to
// the test, so leftovers of a backup or a restore show.
class BackupBDTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(ftp.started()) << ftp.startError().toStdString();
    savedTmp = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("tmp")));
    qputenv("TMPDIR", QFile::encodeName(tmp.filePath("tmp")));
    InstallSettings::setCurrent(ftp.settings());
  }
  void TearDown() override {
    InstallSettings::setCurrent(InstallSettings::load(QString(), QProcessEnvironment()));
    if (savedTmp.isNull()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", savedTmp);
    }
    DatabaseFixture::TearDown();
  }

  // Customers, and orders that are all sent or removed (nothing blocks a restore).
  static void semear(int clientes = 3) {
    QList<QVariantList> linhas;
    for (int i = 1; i <= clientes; ++i) {
      QVariantList linha(17);
      linha[1] = QStringLiteral("Cliente %1").arg(i);
      linha[16] = QString::number(i);
      linhas.append(linha);
    }
    await(db().insertTable(QStringLiteral("CLIENTES"), linhas));
    pedido(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("V"));
    pedido(QStringLiteral("20240131235959123"), QStringLiteral("2"), QStringLiteral("A"),
           QStringLiteral("X"));
  }

  static void pedido(const QString& id, const QString& cliente, const QString& envio,
                     const QString& situacao) {
    const QVariantMap valores{{"id", id},
                              {"cliente", cliente},
                              {"envio", envio},
                              {"situacao", situacao},
                              {"datapedido", "2024-01-31 10:00:00.000000"}};
    await(db().insert(QStringLiteral("pedidos"), valores));
  }

  static int contar(const QString& tabela) {
    const QString sql = QStringLiteral("SELECT count(*) n FROM ") + tabela;
    return await(db().queryFirstSelect(sql)).value("n").toInt();
  }

  // Reads a count from any database file (the server's copies).
  static int contarEm(const QString& arquivo, const QString& tabela) {
    SqliteConnection c(arquivo);
    SqliteStatement st = c.prepare(QStringLiteral("SELECT count(*) FROM ") + tabela);
    return st.step() ? st.value(0).toInt() : -1;
  }

  static QByteArray hashDe(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  QString remoto() const { return ftp.filePath(QStringLiteral("backups/") + kArquivo); }

  void escreverRemoto(const QByteArray& bytes) const {
    QDir().mkpath(ftp.filePath(QStringLiteral("backups")));
    QFile f(remoto());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  QStringList sobrasNoTemporario() const {
    return QDir(tmp.filePath("tmp")).entryList(QDir::Files | QDir::Hidden);
  }
  QStringList arquivosDosDocumentos() const {
    return QDir(docs()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  FtpServer ftp;
  QByteArray savedTmp;
};

TEST_F(BackupBDTest, EnviaUmaCopiaQueAbreComAsLinhasESubstituiAAnterior) {
  semear();
  StdoutCapture log;
  EXPECT_TRUE(await(db().backupBD()));  // the folder "backups" does not exist yet

  ASSERT_TRUE(QFileInfo(remoto()).isFile());
  EXPECT_EQ(BackupBD::motivoInvalido(remoto()), QString());
  EXPECT_EQ(contarEm(remoto(), "CLIENTES"), 3);
  EXPECT_EQ(contarEm(remoto(), "pedidos"), 2);
  EXPECT_FALSE(QFileInfo::exists(remoto() + ".part"));
  EXPECT_EQ(sobrasNoTemporario(), QStringList());  // the private copy is gone
  EXPECT_TRUE(log.text().contains("Backup enviado"));

  // The next backup replaces the server's copy, and the database stays usable.
  semear(1);
  EXPECT_TRUE(await(db().backupBD()));
  EXPECT_EQ(contarEm(remoto(), "CLIENTES"), 4);
  EXPECT_EQ(contar("CLIENTES"), 4);
}

TEST_F(BackupBDTest, CadaFalhaRespondeNaoComOTipoNoLogESemASenha) {
  semear();
  const QString errada = QStringLiteral("Errada#777");
  quint16 portaFechada = 0;
  {
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    portaFechada = livre.serverPort();
  }
  QProcessEnvironment semServidor;
  semServidor.insert("VENDRIX_FTP_HOST", "127.0.0.1");
  semServidor.insert("VENDRIX_FTP_PORT", QString::number(portaFechada));
  semServidor.insert("VENDRIX_FTP_USER", ftp.user());
  semServidor.insert("VENDRIX_FTP_PASSWORD", ftp.password());

  struct Caso {
    const char* nome;
    InstallSettings settings;
    std::optional<QString> email;  // another session e-mail, whose file does not exist
    const char* tipo;              // the failure kind the log line names
    bool contataServidor;
  };
  const Caso casos[] = {
      {"senha errada", ftp.settings("backups", errada), {}, "login FTP recusado", true},
      {"sem servidor", InstallSettings::load(QString(), semServidor), {}, "sem conexão", false},
      {"sem banco local", ftp.settings(), QStringLiteral("outro@vendrix.test"),
       "banco local inexistente", false},
      {"sem FTP configurado",
       InstallSettings::load(QString(), QProcessEnvironment()),
       {},
       "servidor FTP não configurado",
       false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    InstallSettings::setCurrent(caso.settings);
    if (caso.email) login(caso.email);
    const int sessoes = ftp.sessions();
    QString texto;
    bool enviado = true;
    {
      StdoutCapture log;
      enviado = await(db().backupBD());
      texto = log.text();
    }
    EXPECT_FALSE(enviado);
    EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.tipo))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(errada));
    EXPECT_FALSE(texto.contains(ftp.password()));
    EXPECT_EQ(ftp.sessions() > sessoes, caso.contataServidor);
    EXPECT_FALSE(QFileInfo::exists(remoto()));
    EXPECT_EQ(sobrasNoTemporario(), QStringList());
    if (caso.email) {
      // Asking for a backup does not create the missing file.
      EXPECT_FALSE(QFileInfo::exists(docs(*caso.email + ".db")));
      login(kEmail);
    }
  }
}

TEST_F(BackupBDTest, DuranteOEnvioAJanelaSegueVivaEACopiaEPrivada) {
  semear();
  InstallSettings::setCurrent(ftp.settings("backups", "errada"));  // the server waits ~3 s
  int ticks = 0;
  std::optional<QFileDevice::Permissions> permissoes;
  QTimer relogio;
  relogio.setInterval(20);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    ++ticks;
    const QFileInfoList copias = QDir(tmp.filePath("tmp")).entryInfoList(QDir::Files);
    if (!copias.isEmpty() && !permissoes)
      permissoes = QFile::permissions(copias.first().filePath());
  });
  relogio.start();
  EXPECT_FALSE(await(db().backupBD()));
  relogio.stop();

  EXPECT_GT(ticks, 20);  // the GUI thread kept running its timers throughout
  ASSERT_TRUE(permissoes.has_value());
  const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther;
  EXPECT_FALSE(*permissoes & outros);
  EXPECT_EQ(sobrasNoTemporario(), QStringList());
}

TEST_F(BackupBDTest, RestauraOQueFoiEnviadoEReabreABase) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  await(db().deleteAll(QStringLiteral("CLIENTES")));
  pedido(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("V"));

  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::restaurado);
  EXPECT_EQ(contar("CLIENTES"), 3);
  EXPECT_EQ(contar("pedidos"), 2);
  EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});  // no copy, no ".anterior" left
  // The reopened connection writes to the restored file.
  semear(1);
  EXPECT_EQ(contar("CLIENTES"), 4);

  // A machine without the file gets it back as well.
  await(db().deleteBase(kArquivo));
  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::restaurado);
  EXPECT_EQ(contar("CLIENTES"), 3);
}

TEST_F(BackupBDTest, UmaCopiaRuimOuAusenteNaoTocaNoArquivoLocal) {
  semear(2000);  // several pages, so that half a file is a broken database
  ASSERT_TRUE(await(db().backupBD()));
  QFile enviado(remoto());
  ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
  const QByteArray boa = enviado.readAll();
  enviado.close();
  ASSERT_GT(boa.size(), 8192);

  // Valid databases that are not of this schema.
  const auto alterada = [&](const QString& sql) {
    escreverRemoto(boa);
    {
      SqliteConnection c(remoto());
      c.exec(sql);
    }
    QFile f(remoto());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  const QByteArray versao1 = alterada("PRAGMA user_version = 1");
  const QByteArray semTabela = alterada("DROP TABLE EPPPEDIDO");
  const QByteArray semColuna = alterada("ALTER TABLE pedidos DROP COLUMN situacao");

  await(db().deleteAll(QStringLiteral("PRODUTOS")));  // the local file now differs from the copy
  pedido(QStringLiteral("1003"), QStringLiteral("3"), QStringLiteral("E"), QStringLiteral("P"));
  const QByteArray antes = hashDe(docs(kArquivo));

  struct Caso {
    const char* nome;
    std::optional<QByteArray> remoto;  // nothing: no copy on the server
    RestauracaoBD esperado;
    QString senha;
  };
  const Caso casos[] = {
      {"truncada", boa.left(boa.size() / 2), RestauracaoBD::backupInvalido, {}},
      {"não é SQLite",
       QByteArray("isto não é um banco de dados\n").repeated(300),
       RestauracaoBD::backupInvalido,
       {}},
      {"vazia", QByteArray(), RestauracaoBD::backupInvalido, {}},
      {"versão 1", versao1, RestauracaoBD::backupInvalido, {}},
      {"sem tabela", semTabela, RestauracaoBD::backupInvalido, {}},
      {"sem coluna", semColuna, RestauracaoBD::backupInvalido, {}},
      {"ausente", std::nullopt, RestauracaoBD::semBackupNoServidor, {}},
      {"senha errada", boa, RestauracaoBD::falhaServidor, QStringLiteral("errada")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QFile::remove(remoto());
    if (caso.remoto) escreverRemoto(*caso.remoto);
    InstallSettings::setCurrent(ftp.settings("backups", caso.senha));
    EXPECT_EQ(await(db().restaurarBackupBD()), caso.esperado);
    EXPECT_EQ(hashDe(docs(kArquivo)), antes);
    EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});
    EXPECT_EQ(contar("pedidos"), 3);  // still the local file, still open
  }
}

TEST_F(BackupBDTest, PedidosNaoEnviadosBloqueiamARestauracaoSemSegundaConfirmacao) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  EXPECT_EQ(await(db().pedidosNaoEnviados()), QList<Row>{});

  pedido(QStringLiteral("20240201090000000"), QStringLiteral("2"), QStringLiteral("A"),
         QStringLiteral("V"));
  pedido(QStringLiteral("20240201080000000"), QStringLiteral("99"), QStringLiteral("A"),
         QStringLiteral("P"));
  pedido(QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("P"));

  const QList<Row> pendentes = await(db().pedidosNaoEnviados());
  ASSERT_EQ(pendentes.size(), 2);
  EXPECT_EQ(pendentes[0].value("id").toString(), "20240201080000000");
  EXPECT_TRUE(pendentes[0].value("nome").isNull());  // a customer the import does not know
  EXPECT_EQ(pendentes[1].value("id").toString(), "20240201090000000");
  EXPECT_EQ(pendentes[1].value("nome").toString(), "Cliente 2");
  EXPECT_EQ(pendentes[1].value("situacao").toString(), "V");

  const QByteArray antes = hashDe(docs(kArquivo));
  const int sessoes = ftp.sessions();
  EXPECT_EQ(await(db().restaurarBackupBD(false)), RestauracaoBD::pedidosNaoEnviados);
  EXPECT_EQ(hashDe(docs(kArquivo)), antes);
  EXPECT_EQ(ftp.sessions(), sessoes);  // refused before asking the server
  EXPECT_EQ(await(db().pedidosNaoEnviados()).size(), 2);

  EXPECT_EQ(await(db().restaurarBackupBD(true)), RestauracaoBD::restaurado);
  EXPECT_EQ(await(db().pedidosNaoEnviados()), QList<Row>{});
  EXPECT_EQ(contar("pedidos"), 2);
}

}  // namespace
