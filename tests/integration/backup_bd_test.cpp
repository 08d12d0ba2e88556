#include "backup/backup_bd.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "backup/arquivo_anterior.h"
#include "features/configuracao/textos_backup.h"
#include "features/home/sobre.h"
#include "local/sqlite_connection.h"
#include "support/database_fixture.h"
#include "support/ftp_server.h"
#include "support/stdout_capture.h"
#include "util/install_settings.h"
#include "util/paths.h"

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

  // The local database's bytes, closed: while it is open, committed pages may still be in its
  // write-ahead log rather than in the file.
  QByteArray hashLocal() const {
    await(db().fecharConexao());
    return hashDe(docs(kArquivo));
  }

  static QByteArray hashDe(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  QString remoto() const { return ftp.filePath(QStringLiteral("backups/") + kArquivo); }

  // The session's representative code (and company), which a restored copy must share.
  static void sessaoDoRepresentante(const QString& codigo, const QString& empresa = {}) {
    AuthModel auth = Util::AUTH();
    auth.codigo = codigo;
    auth.id_empresa = empresa;
    Util::setAUTH(auth);
  }

  // The server's copy as an earlier version made it: no record of whose file it is, no kept
  // receivables list, the outbox without its state column.
  QByteArray copiaSemRegistro() const {
    QFile f(remoto());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString antiga = tmp.filePath("antiga.db");
    QFile::remove(antiga);
    {
      QFile c(antiga);
      EXPECT_TRUE(c.open(QIODevice::WriteOnly));
      c.write(f.readAll());
    }
    {
      SqliteConnection c(antiga);
      c.exec(
          "DROP TABLE app_representante; DROP TRIGGER app_lista_titulos_titulos_ins;"
          "DROP TRIGGER app_lista_titulos_titulos_upd; DROP TRIGGER app_lista_titulos_titulos_del;"
          "DROP TRIGGER app_lista_titulos_clientes_ins; DROP TRIGGER "
          "app_lista_titulos_clientes_upd;"
          "DROP TRIGGER app_lista_titulos_clientes_del; DROP TABLE app_lista_titulos_atual;"
          "CREATE TABLE app_lista_titulos_origem (titulos_primeira integer, titulos_ultima "
          "integer, "
          "clientes_primeira integer, clientes_ultima integer);"
          "ALTER TABLE app_envio_em_curso DROP COLUMN estado");
    }
    QFile c(antiga);
    EXPECT_TRUE(c.open(QIODevice::ReadOnly));
    return c.readAll();
  }

  // An order with one item, a department note and a delivery address.
  static void pedidoCompleto(const QString& id, const QString& cliente, const QString& data) {
    await(db().insert("pedidos", {{"id", id},
                                  {"cliente", cliente},
                                  {"envio", "A"},
                                  {"situacao", "V"},
                                  {"datapedido", data}}));
    await(db().insert("pedidos_itens", {{"id_pedido", id}, {"cod_produto", "9"}, {"qtde", "1"}}));
    await(db().insert("OBSPEDIDO", {{"id_pedido", id}, {"sigla", "LOG"}, {"obs", "nota"}}));
    await(db().insert("EPPPEDIDO", {{"id_pedido", id}, {"cep", "01310100"}}));
  }
  // What a send does to an order: its number in the four tables, then the outbox record while
  // the post has no answer, or the sent state once the server accepted it.
  static void numerar(const QString& antigo, const QString& novo) {
    for (const char* sql : {"UPDATE pedidos SET id = ? WHERE id = ?",
                            "UPDATE pedidos_itens SET id_pedido = ? WHERE id_pedido = ?",
                            "UPDATE OBSPEDIDO SET id_pedido = ? WHERE id_pedido = ?",
                            "UPDATE EPPPEDIDO SET id_pedido = ? WHERE id_pedido = ?"})
      await(db().updateQuery(QString::fromLatin1(sql), {novo, antigo}));
  }
  static void emEnvio(const QString& numero) {
    await(db().updateQuery("INSERT INTO app_envio_em_curso (id_pedido, enviado_em) VALUES (?, ?)",
                           {numero, "2026-02-10T12:00:00.000"}));
  }
  static void aceito(const QString& numero) {
    await(db().updateQuery("UPDATE pedidos SET envio = 'E' WHERE id = ?", {numero}));
  }
  // id:envio of every order, in id order; and the ids a table holds.
  static QStringList estados() {
    QStringList out;
    for (const Row& r :
         await(db().queryRows("SELECT id, envio FROM pedidos ORDER BY cast(id as integer), id")))
      out << r.value("id").toString() + ':' + r.value("envio").toString();
    return out;
  }
  static QStringList idsEm(const QString& tabela, const QString& coluna = "id_pedido") {
    QStringList out;
    for (const Row& r :
         await(db().queryRows("SELECT " + coluna + " AS i FROM " + tabela + " ORDER BY 1")))
      out << r.value("i").toString();
    return out;
  }

  BackupBD backup() const { return BackupBD(db(), FtpSettings::from(InstallSettings::current())); }

  void escreverRemoto(const QByteArray& bytes) const {
    QDir().mkpath(ftp.filePath(QStringLiteral("backups")));
    QFile f(remoto());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  QStringList sobrasNoTemporario() const {
    return QDir(tmp.filePath("tmp")).entryList(QDir::Files | QDir::Hidden);
  }
  // The documents folder with the session's database closed: while it is open, SQLite keeps its
  // write-ahead log and the log's index beside it, and removes both when it closes.
  QStringList arquivosDosDocumentos() const {
    await(db().fecharConexao());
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
  // No downloaded copy left; the replaced file kept aside.
  const QStringList arquivos = arquivosDosDocumentos();
  ASSERT_EQ(arquivos.size(), 2) << arquivos.join(", ").toStdString();
  EXPECT_EQ(arquivos.first(), kArquivo);
  EXPECT_TRUE(arquivos.last().startsWith(kArquivo + ".anterior-"));
  // The reopened connection writes to the restored file.
  semear(1);
  EXPECT_EQ(contar("CLIENTES"), 4);

  // A machine without the file gets it back as well (and has nothing to keep aside).
  await(db().deleteBase(kArquivo));
  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::restaurado);
  EXPECT_EQ(contar("CLIENTES"), 3);
  EXPECT_EQ(arquivosDosDocumentos().size(), 2);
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
  // Changed by another tool, with SQLite's defaults.
  const auto alterada = [&](const QString& sql) {
    escreverRemoto(boa);
    {
      sqlite3* h = nullptr;
      EXPECT_EQ(sqlite3_open_v2(remoto().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
      char* erro = nullptr;
      EXPECT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK)
          << (erro ? erro : "");
      sqlite3_free(erro);
      sqlite3_close_v2(h);
    }
    QFile f(remoto());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  const QByteArray versao1 = alterada("PRAGMA user_version = 1");
  const QByteArray semTabela = alterada("DROP TABLE EPPPEDIDO");
  const QByteArray semColuna = alterada("ALTER TABLE pedidos DROP COLUMN situacao");
  // SQL of someone else's choosing, run when the restore writes to the copy or when the program
  // reads it: this program never makes triggers or views.
  const QByteArray comGatilho =
      alterada("CREATE TRIGGER t AFTER UPDATE ON pedidos BEGIN DELETE FROM CLIENTES; END");
  QStringList colunas;
  for (const QString& c : DatabaseHelper::colunas("CLIENTES")) colunas << "'' AS \"" + c + '"';
  const QByteArray visao =
      alterada("DROP TABLE CLIENTES; CREATE VIEW CLIENTES AS SELECT " + colunas.join(", "));
  // Definitions the program does not make, which the checks of missing things did not read: an
  // index on an expression (every later order insert evaluates it), a CHECK that refuses the
  // program's own writes, one of the program's triggers with another body, a table or a column
  // more.
  const QByteArray indiceExpressao =
      alterada("CREATE INDEX app_pedidos_obs ON pedidos (json(obs))");
  QStringList definicao;
  for (const QString& c : DatabaseHelper::colunas("pedidos")) definicao << '"' + c + "\" text";
  const QByteArray comCheck = alterada(
      "ALTER TABLE pedidos RENAME TO pedidos_v; CREATE TABLE pedidos (" + definicao.join(", ") +
      ", CHECK (envio <> 'E')); INSERT INTO pedidos SELECT * FROM pedidos_v WHERE envio <> 'E'; "
      "DROP TABLE pedidos_v");
  const QByteArray gatilhoTrocado = alterada(
      "DROP TRIGGER app_lista_titulos_titulos_ins; CREATE TRIGGER app_lista_titulos_titulos_ins "
      "AFTER INSERT ON TITULOS BEGIN DELETE FROM CLIENTES; END");
  const QByteArray tabelaAMais = alterada("CREATE TABLE app_outra (x text)");
  const QByteArray colunaAMais = alterada("ALTER TABLE CLIENTES ADD COLUMN extra text");
  // The copy of another representative (a shared FTP account and another e-mail typed): its
  // record of whose file it is names another code.
  sessaoDoRepresentante("7");
  const QByteArray deOutro = alterada("UPDATE app_representante SET codigo = '8'");

  await(db().deleteAll(QStringLiteral("PRODUTOS")));  // the local file now differs from the copy
  pedido(QStringLiteral("1003"), QStringLiteral("3"), QStringLiteral("E"), QStringLiteral("P"));
  const QByteArray antes = hashLocal();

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
      {"com gatilho", comGatilho, RestauracaoBD::backupInvalido, {}},
      {"visão no lugar da tabela", visao, RestauracaoBD::backupInvalido, {}},
      {"índice sobre expressão", indiceExpressao, RestauracaoBD::backupInvalido, {}},
      {"CHECK em pedidos", comCheck, RestauracaoBD::backupInvalido, {}},
      {"gatilho do programa trocado", gatilhoTrocado, RestauracaoBD::backupInvalido, {}},
      {"tabela a mais", tabelaAMais, RestauracaoBD::backupInvalido, {}},
      {"coluna a mais", colunaAMais, RestauracaoBD::backupInvalido, {}},
      {"de outro representante", deOutro, RestauracaoBD::backupDeOutroRepresentante, {}},
      {"ausente", std::nullopt, RestauracaoBD::semBackupNoServidor, {}},
      {"senha errada", boa, RestauracaoBD::falhaServidor, QStringLiteral("errada")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QFile::remove(remoto());
    if (caso.remoto) escreverRemoto(*caso.remoto);
    InstallSettings::setCurrent(ftp.settings("backups", caso.senha));
    EXPECT_EQ(await(db().restaurarBackupBD()), caso.esperado);
    EXPECT_EQ(hashLocal(), antes);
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

  const QByteArray antes = hashLocal();
  const int sessoes = ftp.sessions();
  EXPECT_EQ(await(db().restaurarBackupBD(false)), RestauracaoBD::pedidosNaoEnviados);
  EXPECT_EQ(hashLocal(), antes);
  EXPECT_EQ(ftp.sessions(), sessoes);  // refused before asking the server
  EXPECT_EQ(await(db().pedidosNaoEnviados()).size(), 2);

  EXPECT_EQ(await(db().restaurarBackupBD(true)), RestauracaoBD::restaurado);
  EXPECT_EQ(await(db().pedidosNaoEnviados()), QList<Row>{});
  EXPECT_EQ(contar("pedidos"), 2);
}

// Orders pending when the backup was taken and sent since come back as they are now: sent
// under their number, or numbered and waiting for the server's answer, never pending again
// (the bulk send would renumber them and the back office would receive them twice).
TEST_F(BackupBDTest, PedidosEnviadosDepoisDoBackupVoltamEnviadosComSeuNumero) {
  semear();
  pedidoCompleto("20260210090000123", "2", "2026-02-10 09:00:00.123");
  pedidoCompleto("20260210100000456", "3", "2026-02-10 10:00:00.456");
  pedidoCompleto("20260210110000789", "1", "2026-02-10 11:00:00.789");
  ASSERT_TRUE(await(db().backupBD()));

  numerar("20260210090000123", "1005");  // accepted by the server
  aceito("1005");
  numerar("20260210100000456", "1006");  // posted, no answer yet
  emEnvio("1006");

  const ResultadoRestauracao r = await(backup().restaurar(true));
  ASSERT_EQ(r.resultado, RestauracaoBD::restaurado);
  EXPECT_EQ(r.enviadosMantidos, 1);
  EXPECT_EQ(r.emEnvioMantidos, 1);
  EXPECT_TRUE(r.enviadosConferidos);
  EXPECT_EQ(estados(), QStringList({"1001:E", "1005:E", "1006:A", "20240131235959123:A",
                                    "20260210110000789:A"}));
  // The number moved with the order's items, note and address; the retry keeps the number.
  for (const QString tabela : {"pedidos_itens", "OBSPEDIDO", "EPPPEDIDO"})
    EXPECT_EQ(idsEm(tabela), QStringList({"1005", "1006", "20260210110000789"}))
        << tabela.toStdString();
  EXPECT_EQ(idsEm("app_envio_em_curso"), QStringList{"1006"});
  // Only what is really unsent stays for the bulk send.
  QStringList pendentes;
  for (const Row& p : await(db().pedidosNaoEnviados())) pendentes << p.value("id").toString();
  EXPECT_EQ(pendentes, QStringList({"1006", "20260210110000789"}));
}

TEST_F(BackupBDTest, OArquivoSubstituidoFicaGuardadoComDataESoOsUltimosFicam) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  pedido("1002", "1", "E", "V");  // work after the backup, which the restore takes away
  await(db().fecharConexao());
  const QByteArray antes = hashLocal();

  const ResultadoRestauracao r = await(backup().restaurar(false));
  ASSERT_EQ(r.resultado, RestauracaoBD::restaurado);
  const QString nome = QFileInfo(r.arquivoAnterior).fileName();
  EXPECT_TRUE(QRegularExpression("^rep@vendrix\\.test\\.db\\.anterior-\\d{8}-\\d{6}(-\\d+)?$")
                  .match(nome)
                  .hasMatch())
      << nome.toStdString();
  EXPECT_EQ(QFileInfo(r.arquivoAnterior).absolutePath(), QFileInfo(docs()).absolutePath());
  EXPECT_EQ(hashDe(r.arquivoAnterior), antes);  // the file as it was, every order in it
  const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther;
  EXPECT_FALSE(QFile::permissions(r.arquivoAnterior) & outros);
  EXPECT_EQ(contar("pedidos"), 2);

  // "Sobre" names it, for the representative and for support.
  bool nomeado = false;
  for (const Sobre::Item& item : Sobre::itens())
    nomeado = nomeado || (item.rotulo == "Banco anterior à restauração" &&
                          item.valor == QDir::toNativeSeparators(r.arquivoAnterior));
  EXPECT_TRUE(nomeado);

  // Restore after restore: only the newest few stay.
  QStringList guardados{r.arquivoAnterior};
  for (int i = 0; i < ArquivoAnterior::kMantidos + 1; ++i) {
    const ResultadoRestauracao outro = await(backup().restaurar(false));
    ASSERT_EQ(outro.resultado, RestauracaoBD::restaurado);
    guardados.prepend(outro.arquivoAnterior);
  }
  EXPECT_EQ(ArquivoAnterior::existentes(docs(kArquivo)),
            guardados.mid(0, ArquivoAnterior::kMantidos));
  EXPECT_EQ(arquivosDosDocumentos().size(), 1 + ArquivoAnterior::kMantidos);
}

// What the question shows before the answer: the copy's date on the server and its orders
// against the current file's. Nothing local changes until the copy is applied.
TEST_F(BackupBDTest, APreparacaoDescreveACopiaSemMudarNada) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  const QDateTime gravado(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC);
  {
    QFile f(remoto());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(gravado, QFileDevice::FileModificationTime));
  }
  pedido("1002", "1", "E", "V");
  pedido("20260211080000000", "2", "A", "P");
  const QByteArray antes = hashLocal();

  AcompanhamentoBD nenhum;
  PreparoRestauracao preparo = await(backup().prepararRestauracao(nenhum));
  ASSERT_TRUE(preparo.copia);
  const ResumoBackup& resumo = preparo.copia->resumo();
  EXPECT_EQ(resumo.dataServidor, gravado.toLocalTime());
  EXPECT_FALSE(resumo.copiaAnterior);
  EXPECT_TRUE(resumo.arquivoExiste && resumo.arquivoLegivel);
  EXPECT_EQ(resumo.pedidosNoBackup, 1);      // 1001 (the removed one does not count)
  EXPECT_EQ(resumo.pedidosNoArquivo, 3);     // 1001, 1002, the proposal
  EXPECT_EQ(resumo.pedidosForaDoBackup, 2);  // 1002 and the proposal leave the active file
  ASSERT_EQ(resumo.naoEnviados.size(), 1);
  EXPECT_EQ(resumo.naoEnviados.first().value("id").toString(), "20260211080000000");
  EXPECT_EQ(hashLocal(), antes);
  EXPECT_EQ(contar("pedidos"), 4);

  // Dropped without an answer: its private file goes with it.
  EXPECT_EQ(arquivosDosDocumentos().size(), 2);
  preparo.copia.reset();
  EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});
  EXPECT_EQ(hashLocal(), antes);
}

// Whose copy it is comes from the record this program writes into the file, never from the
// company's PARAMETR, whose columns nothing explains (here its first one holds the company's
// code). Representative "007" is "7"; "70", or "7" of another company, is someone else.
TEST_F(BackupBDTest, ARestauracaoDecideDeQuemEOBackupPeloRegistroDoPrograma) {
  sessaoDoRepresentante("007", "3");
  semear();
  await(db().insert("PARAMETR", {{"codigo", "EMP01"}, {"nome", "Empresa"}}));
  ASSERT_TRUE(await(db().backupBD()));
  const struct {
    const char* codigo;
    const char* empresa;
    RestauracaoBD esperado;
  } casos[] = {
      {"007", "3", RestauracaoBD::restaurado},
      {"7", "3", RestauracaoBD::restaurado},
      {"70", "3", RestauracaoBD::backupDeOutroRepresentante},
      {"7", "4", RestauracaoBD::backupDeOutroRepresentante},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.codigo) + "/" + caso.empresa);
    sessaoDoRepresentante(caso.codigo, caso.empresa);
    EXPECT_EQ(await(db().restaurarBackupBD()), caso.esperado);
  }

  // A copy an earlier version made has no record: not refused, but the question says so and
  // shows what it holds, so that the representative can tell whether it is theirs.
  escreverRemoto(copiaSemRegistro());
  sessaoDoRepresentante("70", "3");
  AcompanhamentoBD nenhum;
  PreparoRestauracao preparo = await(backup().prepararRestauracao(nenhum));
  ASSERT_TRUE(preparo.copia);
  const ResumoBackup& resumo = preparo.copia->resumo();
  EXPECT_FALSE(resumo.representante);
  EXPECT_EQ(resumo.clientesNoBackup, 3);
  const QString pergunta = TextosBackup::textoConfirmacao(resumo);
  EXPECT_TRUE(pergunta.contains("versão anterior do programa")) << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains("3 cliente(s) e 1 pedido(s), o mais recente de 31/01/2024"))
      << pergunta.toStdString();
  EXPECT_EQ(await(backup().aplicarRestauracao(preparo.copia, false)).resultado,
            RestauracaoBD::restaurado);
}

// The company's data in the copy is as old as the backup: the next home screen imports it again.
TEST_F(BackupBDTest, ARestauracaoPedeANovaImportacao) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  const QString hoje = QDate::currentDate().toString("yyyy-MM-dd") + kEmail;
  BOX.write("sync", hoje);
  QFile::remove(remoto());
  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::semBackupNoServidor);
  EXPECT_EQ(BOX.read("sync").toString(), hoje);  // nothing restored, nothing to import
  ASSERT_TRUE(await(db().backupBD()));
  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::restaurado);
  EXPECT_EQ(BOX.read("sync").toString(), "");
}

// A slow server: the representative sees how far a transfer got and can stop it; a stopped
// upload leaves the server's copy, a stopped download the local file, as they were.
TEST_F(BackupBDTest, EnvioERecebimentoMostramProgressoEPodemSerCancelados) {
  semear();
  QList<QVariantList> grandes;
  for (int i = 0; i < 300; ++i) {
    QVariantList linha(17);
    linha[1] = QString(2000, QChar(u'a' + i % 26));
    linha[16] = QString::number(1000 + i);
    grandes.append(linha);
  }
  await(db().insertTable("CLIENTES", grandes));

  // At full speed the progress ends at the whole size.
  QObject contexto;
  QList<QPair<qint64, qint64>> passos;
  AcompanhamentoBD seguir;
  seguir.contexto = &contexto;
  seguir.progresso = [&](qint64 feitos, qint64 total) { passos.append({feitos, total}); };
  ASSERT_EQ(await(backup().enviar(seguir)), EnvioBD::enviado);
  QTRY_VERIFY(!passos.isEmpty() && passos.last().first == QFileInfo(remoto()).size());
  EXPECT_EQ(passos.last().second, QFileInfo(remoto()).size());
  EXPECT_GT(passos.last().second, 500 * 1024);

  FtpServer lento(FtpServer::Options{.bytesPerSecond = 32 * 1024});
  ASSERT_TRUE(lento.started()) << lento.startError().toStdString();
  ASSERT_TRUE(QDir().mkpath(lento.filePath("backups")));
  const QString remotoLento = lento.filePath("backups/" + kArquivo);
  ASSERT_TRUE(QFile::copy(remoto(), remotoLento));
  const QByteArray anterior = hashDe(remotoLento);
  InstallSettings::setCurrent(lento.settings());

  for (const bool subir : {true, false}) {
    SCOPED_TRACE(subir ? "envio" : "recebimento");
    CancelToken token;
    passos.clear();
    AcompanhamentoBD parar;
    parar.contexto = &contexto;
    parar.cancelar = &token;
    parar.progresso = [&](qint64 feitos, qint64 total) {
      passos.append({feitos, total});
      if (feitos > 0) token.cancel();
    };
    const QByteArray local = hashLocal();
    QElapsedTimer relogio;
    relogio.start();
    if (subir) {
      EXPECT_EQ(await(backup().enviar(parar)), EnvioBD::cancelado);
    } else {
      const PreparoRestauracao p = await(backup().prepararRestauracao(parar));
      EXPECT_FALSE(p.copia);
      EXPECT_EQ(p.falha, RestauracaoBD::cancelado);
    }
    EXPECT_LT(relogio.elapsed(), 10000);  // the whole file would take about 20 s
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_GT(passos.last().second, 500 * 1024);  // the size is known when the bytes move
    EXPECT_EQ(hashDe(remotoLento), anterior);
    EXPECT_EQ(hashLocal(), local);
    EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});
    EXPECT_EQ(sobrasNoTemporario(), QStringList());
  }
}

// The upload never leaves the server without a good copy: when it breaks after the old copy
// was moved aside, a restore finds that one.
TEST_F(BackupBDTest, DepoisDeUmEnvioInterrompidoARestauracaoTrazACopiaAnterior) {
  FtpServer instavel(
      FtpServer::Options{.refuseRenameOverFile = true, .goDownAfter = QStringLiteral("RNTO")});
  ASSERT_TRUE(instavel.started()) << instavel.startError().toStdString();
  InstallSettings::setCurrent(instavel.settings());
  semear();
  EXPECT_TRUE(await(db().backupBD()));  // the first copy's own rename drops the line after it
  instavel.bringUp();
  pedido("1002", "1", "E", "V");
  EXPECT_FALSE(await(db().backupBD()));  // moved the first copy aside, then the line dropped
  ASSERT_TRUE(instavel.isDown());
  instavel.bringUp();
  EXPECT_FALSE(QFileInfo::exists(instavel.filePath("backups/" + kArquivo)));

  AcompanhamentoBD nenhum;
  PreparoRestauracao preparo = await(backup().prepararRestauracao(nenhum));
  ASSERT_TRUE(preparo.copia);
  EXPECT_TRUE(preparo.copia->resumo().copiaAnterior);
  const ResultadoRestauracao r = await(backup().aplicarRestauracao(preparo.copia, false));
  EXPECT_EQ(r.resultado, RestauracaoBD::restaurado);
  EXPECT_EQ(estados(), QStringList({"1001:E", "20240131235959123:A"}));
}

// vendrix.ini is read as written: a password with characters QSettings would take for list
// separators, comments or escapes still opens the FTP account.
TEST_F(BackupBDTest, UmaSenhaComVirgulaEPontoEVirgulaNoVendrixIniFunciona) {
  const QString senha = QStringLiteral("p,a;s\\s\"w=o rd");
  FtpServer servidor(FtpServer::Options{.user = "us;er", .password = senha});
  ASSERT_TRUE(servidor.started()) << servidor.startError().toStdString();
  const QString ini = tmp.filePath("vendrix.ini");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("[ftp]\nhost=127.0.0.1\nport=%1\nuser=us;er\npassword = %2\n"
                         "folder=backups\n")
              .arg(servidor.port())
              .arg(senha)
              .toUtf8());
  f.close();
  InstallSettings::setCurrent(InstallSettings::load(ini, QProcessEnvironment()));
  semear();
  StdoutCapture log;
  EXPECT_TRUE(await(db().backupBD()));
  EXPECT_TRUE(QFileInfo::exists(servidor.filePath("backups/" + kArquivo)));
  EXPECT_FALSE(log.text().contains(senha));
}

// SQLite takes paths in UTF-8 whatever the system's code page (on Windows QFile::encodeName
// gives the ANSI one): a profile folder with accents and letters outside Latin-1 opens, backs up
// and restores.
TEST_F(BackupBDTest, UmaPastaComAcentosEForaDoLatin1FazBackupERestaura) {
  const QString pasta = tmp.filePath(QString::fromUtf8("Usuários/João ☃ Ωμέγα 𝄞/Documentos"));
  ASSERT_TRUE(QDir().mkpath(pasta));
  await(db().fecharConexao());
  Paths::setDocumentsOverride(pasta);
  const QString email = QString::fromUtf8("joão.ñ@empresa.com.br");
  login(email);
  semear();
  await(db().fecharConexao());  // (its write-ahead log goes when it closes)
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{email + ".db"});
  ASSERT_TRUE(await(db().backupBD()));
  EXPECT_TRUE(QFileInfo::exists(ftp.filePath("backups/" + email + ".db")));
  pedido("1002", "1", "E", "V");
  EXPECT_EQ(await(db().restaurarBackupBD()), RestauracaoBD::restaurado);
  EXPECT_EQ(contar("pedidos"), 2);
  await(db().fecharConexao());
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 2);  // the file and the one kept aside
#ifndef Q_OS_WIN
  EXPECT_EQ(SqliteConnection::fileName(QString::fromUtf8("/home/João ☃/rep.db")),
            QByteArray("/home/Jo\xc3\xa3o \xe2\x98\x83/rep.db"));
#endif
}

// A copy the program cannot work on is the backup's fault, not the disk's: here one whose
// pedidos refuses the sent state that an order sent after the backup must take back. It is
// refused before anything local is touched, and said to be unusable, with nothing changed.
TEST_F(BackupBDTest, UmBackupQueOProgramaNaoConsegueUsarEDitoInutilizavel) {
  semear();
  pedidoCompleto("20260210090000123", "2", "2026-02-10 09:00:00.123");
  ASSERT_TRUE(await(db().backupBD()));
  {
    QStringList definicao;
    for (const QString& c : DatabaseHelper::colunas("pedidos")) definicao << '"' + c + "\" text";
    SqliteConnection c(remoto());
    c.exec("ALTER TABLE pedidos RENAME TO pedidos_v; CREATE TABLE pedidos (" +
           definicao.join(", ") +
           ", CHECK (envio <> 'E' OR id = '1001')); INSERT INTO pedidos SELECT * FROM pedidos_v; "
           "DROP TABLE pedidos_v");
  }
  numerar("20260210090000123", "1005");
  aceito("1005");
  const QByteArray antes = hashLocal();

  const ResultadoRestauracao r = await(backup().restaurar(true));
  EXPECT_EQ(r.resultado, RestauracaoBD::backupInvalido);
  const TextosBackup::Mensagem m = TextosBackup::mensagemRestauracao(r);
  EXPECT_TRUE(m.texto.contains("Nada foi alterado")) << m.texto.toStdString();
  EXPECT_FALSE(m.texto.contains("banco local neste computador")) << m.texto.toStdString();
  EXPECT_EQ(hashLocal(), antes);
  EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});
}

// A copy much larger than the file it would replace is refused before it fills the disk beside
// the live database: before any byte comes when the server tells the size, and as soon as the
// limit is passed when it does not. Nothing is left behind and nothing local changes.
TEST_F(BackupBDTest, UmBackupGrandeDemaisERecusadoAntesEDuranteODownload) {
  semear();
  ASSERT_TRUE(await(db().backupBD()));
  const QByteArray antes = hashLocal();
  const qint64 local = QFileInfo(docs(kArquivo)).size();
  const LimiteCopia limite{2, 256 * 1024};
  const qint64 tamanho = qint64(64) * 1024 * 1024;  // sparse: no room taken on the disk

  for (const bool contaOTamanho : {true, false}) {
    SCOPED_TRACE(contaOTamanho ? "SIZE respondido" : "SIZE recusado");
    FtpServer servidor(FtpServer::Options{.refuseSize = !contaOTamanho});
    ASSERT_TRUE(servidor.started()) << servidor.startError().toStdString();
    ASSERT_TRUE(QDir().mkpath(servidor.filePath("backups")));
    {
      QFile grande(servidor.filePath("backups/" + kArquivo));
      ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
      ASSERT_TRUE(grande.resize(tamanho));
    }
    InstallSettings::setCurrent(servidor.settings());
    BackupBD backup(db(), FtpSettings::from(InstallSettings::current()), FtpLimits{}, limite);
    QList<qint64> recebidos;
    QObject contexto;
    AcompanhamentoBD seguir;
    seguir.contexto = &contexto;
    seguir.progresso = [&](qint64 feitos, qint64) { recebidos.append(feitos); };
    const PreparoRestauracao preparo = await(backup.prepararRestauracao(seguir));
    EXPECT_FALSE(preparo.copia);
    EXPECT_EQ(preparo.falha, RestauracaoBD::backupGrandeDemais);
    QCoreApplication::processEvents();
    // (what libcurl counts as received includes the piece that was refused, never written)
    const qint64 maior =
        recebidos.isEmpty() ? 0 : *std::max_element(recebidos.cbegin(), recebidos.cend());
    EXPECT_LT(maior, limite.para(local) + 64 * 1024);
    if (contaOTamanho) {
      EXPECT_EQ(maior, 0);
      EXPECT_FALSE(servidor.log().contains("RETR")) << servidor.log().toStdString();
    }
    EXPECT_EQ(hashLocal(), antes);
    EXPECT_EQ(arquivosDosDocumentos(), QStringList{kArquivo});
  }
}

}  // namespace
