#include <sqlite3.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "exceptions/database_deletion_exception.h"
#include "exceptions/invalid_database_name_exception.h"
#include "local/bulk_inserter.h"
#include "local/row_table.h"
#include "local/schema.h"
#include "local/sqlite_connection.h"
#include "state/row_table_model.h"
#include "support/database_fixture.h"

namespace {

using DatabaseHelperTest = DatabaseFixture;

QStringList coluna(const QList<Row>& rows, const QString& name) {
  QStringList out;
  for (const Row& r : rows) out.append(r.value(name).toString());
  return out;
}

// Makes the file as the first version of the application left it: every table but EPPPEDIDO.
void criarArquivoVersao1(const QString& path) {
  SqliteConnection c(path);
  for (const Schema::Tabela& t : Schema::tabelas()) {
    if (t.nome != "EPPPEDIDO") c.exec(Schema::createTable(t));
  }
  c.exec("INSERT INTO pedidos (id, cliente, envio) VALUES ('20240131235959123', '77', 'A')");
  c.setUserVersion(1);
}

TEST_F(DatabaseHelperTest, CreatesAllTablesOfTheSchemaInOrder) {
  await(db().database());
  EXPECT_EQ(db().caminhoBase(), docs("rep@vendrix.test.db"));
  EXPECT_TRUE(QFile::exists(docs("rep@vendrix.test.db")));

  const auto tables = await(db().queryRows(
      "select name from sqlite_master where type = 'table' and name not like 'app\\_%' escape "
      "'\\' order by rowid"));
  EXPECT_EQ(coluna(tables, "name"), DatabaseHelper::tabelas());
  // The application's own bookkeeping table sits beside the schema.
  EXPECT_EQ(await(db().queryRows("select name from sqlite_master where name = "
                                 "'app_envio_em_curso'"))
                .size(),
            1);
  ASSERT_EQ(DatabaseHelper::tabelas().size(), 18);
  for (const QString& t : DatabaseHelper::tabelas()) {
    const auto cols =
        await(db().queryRows("select name from pragma_table_info(?) order by cid", {t}));
    EXPECT_EQ(coluna(cols, "name"), DatabaseHelper::colunas(t)) << t.toStdString();
  }
  EXPECT_EQ(DatabaseHelper::colunas("clientes").last(), "CODCLI");
  EXPECT_EQ(await(db().queryFirstSelect("PRAGMA user_version")).value("user_version"), "2");
}

// A file says whose it is from its creation on, in a record of the program's own, and never lets
// SQL stored in it call functions that reach outside the database.
TEST_F(DatabaseHelperTest, ANewFileRecordsItsRepresentativeAndDistrustsItsSchema) {
  AuthModel auth = Util::AUTH();
  auth.codigo = "0042";
  auth.id_empresa = "3";
  Util::setAUTH(auth);
  await(db().database());
  const Row registro = await(
      db().queryFirstSelect("select codigo, empresa, email, count(*) n from app_representante"));
  EXPECT_EQ(registro.value("n").toInt(), 1);
  EXPECT_EQ(registro.value("codigo").toString(), "0042");
  EXPECT_EQ(registro.value("empresa").toString(), "3");
  EXPECT_EQ(registro.value("email").toString(), "rep@vendrix.test");
  EXPECT_EQ(await(db().queryFirstSelect("PRAGMA trusted_schema")).value("trusted_schema").toInt(),
            0);

  // An existing file is not claimed by whoever opens it next; the import says whose data it is.
  await(db().fecharConexao());
  auth.codigo = "0099";
  Util::setAUTH(auth);
  db().iniciarSessao();
  EXPECT_EQ(await(db().queryFirstSelect("select codigo from app_representante"))
                .value("codigo")
                .toString(),
            "0042");
}

TEST_F(DatabaseHelperTest, UpgradesAVersion1FileKeepingItsRows) {
  QDir().mkpath(docs());
  criarArquivoVersao1(docs("rep@vendrix.test.db"));

  const auto pedidos = await(db().queryAllRows("pedidos"));
  ASSERT_EQ(pedidos.size(), 1);
  EXPECT_EQ(pedidos.first().value("id"), "20240131235959123");
  const auto epp =
      await(db().queryRows("select name from pragma_table_info('EPPPEDIDO') order by cid"));
  EXPECT_EQ(coluna(epp, "name"), DatabaseHelper::colunas("EPPPEDIDO"));
  EXPECT_EQ(await(db().queryFirstSelect("PRAGMA user_version")).value("user_version"), "2");
}

TEST_F(DatabaseHelperTest, EachSessionOpensItsOwnFileAfterLogout) {
  await(db().insert("pedidos", {{"id", "1001"}, {"envio", "A"}}));

  await(db().fecharConexao());
  login("outro@vendrix.test");
  EXPECT_TRUE(await(db().queryAllRows("pedidos")).isEmpty());
  EXPECT_TRUE(QFile::exists(docs("outro@vendrix.test.db")));

  // No e-mail, no database: nothing is ever opened or created as ".db".
  await(db().fecharConexao());
  for (const std::optional<QString>& semEmail :
       {std::optional<QString>(), std::optional<QString>("")}) {
    login(semEmail);
    EXPECT_THROW(await(db().database()), DatabaseException);
    EXPECT_TRUE(await(db().queryAllRows("pedidos")).isEmpty());
    EXPECT_THROW(await(db().insert("pedidos", {{"id", "1"}})), DatabaseException);
  }
  EXPECT_FALSE(QFile::exists(docs(".db")));

  await(db().fecharConexao());
  login("rep@vendrix.test");
  EXPECT_EQ(await(db().queryAllRows("pedidos")).size(), 1);
}

TEST_F(DatabaseHelperTest, RefusesFileNamesThatLeaveTheDocumentsFolder) {
  QFile vitima(tmp.filePath("vitima.db"));
  ASSERT_TRUE(vitima.open(QIODevice::WriteOnly));
  vitima.close();

  const QString refused[] = {"../vitima",
                             "sub/x",
                             "sub\\x",
                             "c:x",
                             "a\tb",
                             "quebra\nlinha",
                             QString("nul") + QChar(0) + "x"};
  for (const QString& nome : refused) {
    SCOPED_TRACE(nome.toStdString());
    login(nome);
    EXPECT_THROW(await(db().database()), DatabaseException);
    EXPECT_TRUE(await(db().queryAllRows("pedidos")).isEmpty());
    EXPECT_THROW(await(db().queryRows("select 1")), DatabaseException);
    EXPECT_THROW(await(db().deleteBase(nome + ".db")), InvalidDatabaseNameException);
  }
  // The folder itself and its parent, named exactly.
  for (const QString nome : {".", "..", ""}) {
    SCOPED_TRACE(nome.toStdString());
    EXPECT_THROW(await(db().deleteBase(nome)), InvalidDatabaseNameException);
  }
  EXPECT_TRUE(vitima.exists());
  EXPECT_EQ(QDir(tmp.path()).entryList({"*.db"}, QDir::Files), QStringList{"vitima.db"});
}

TEST_F(DatabaseHelperTest, NamesWithDotsInsideAreOrdinaryFilesOfTheFolder) {
  for (const QString email : {"joao..silva@empresa.com.br", "..", "...", "fim.."}) {
    SCOPED_TRACE(email.toStdString());
    await(db().fecharConexao());
    login(email);
    await(db().insert("pedidos", {{"id", "1001"}}));
    const QString arquivo = docs(email + ".db");
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(docs()).absolutePath());

    await(db().deleteBase(email + ".db"));
    EXPECT_FALSE(QFile::exists(arquivo));
  }
}

TEST_F(DatabaseHelperTest, ADeletionTheDiskRefusesIsNotABadName) {
  await(db().insert("pedidos", {{"id", "1001"}}));
  await(db().fecharConexao());
  // A side file that cannot be removed (a folder in its place: refused even to root).
  ASSERT_TRUE(QDir().mkpath(docs("rep@vendrix.test.db-wal/preso")));

  try {
    await(db().deleteBase("rep@vendrix.test.db"));
    ADD_FAILURE() << "the deletion did not fail";
  } catch (const InvalidDatabaseNameException&) {
    ADD_FAILURE() << "reported as a bad name";
  } catch (const DatabaseDeletionException&) {
  }
  // Nothing half done: the database stays whole.
  EXPECT_TRUE(QFileInfo(docs("rep@vendrix.test.db")).isFile());
}

TEST_F(DatabaseHelperTest, DeleteBaseRemovesTheOpenFileAndIgnoresAMissingOne) {
  await(db().deleteBase("ninguem@vendrix.test.db"));  // no file: nothing happens

  await(db().insert("pedidos", {{"id", "1001"}}));
  // The open file's write-ahead log and its index go with it: a stale log would be played into
  // the next file of that name.
  EXPECT_TRUE(QFile::exists(docs("rep@vendrix.test.db-wal")));
  await(db().deleteBase("rep@vendrix.test.db"));
  EXPECT_FALSE(QFile::exists(docs("rep@vendrix.test.db")));
  EXPECT_FALSE(QFile::exists(docs("rep@vendrix.test.db-wal")));
  EXPECT_FALSE(QFile::exists(docs("rep@vendrix.test.db-shm")));

  // The next use opens a new, empty file with the whole schema and the program's own objects.
  EXPECT_TRUE(await(db().queryAllRows("pedidos")).isEmpty());
  QList<Schema::Objeto> objetos;
  for (const Row& r : await(db().queryRows(
           "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")))
    objetos.append({r.value("type").toString(), r.value("name").toString(),
                    r.value("tbl_name").toString(), r.value("sql").toString()});
  EXPECT_EQ(objetos, Schema::esperados());
}

TEST_F(DatabaseHelperTest, TheDatabaseAndItsJournalAreReadableByTheirOwnerAlone) {
  // Customers' tax numbers and receivables: no other user of the machine reads them, whatever
  // the session's umask.
  const mode_t oldMask = ::umask(022);
  const auto modo = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  await(db().insert("pedidos", {{"id", "1001"}}));
  const QString arquivo = docs("rep@vendrix.test.db");
  EXPECT_EQ(modo(arquivo), 0600);

  // SQLite gives its side files the database's mode: the write-ahead log and its index of a
  // change in progress.
  auto durante = [&](SqliteConnection& c) {
    c.exec("BEGIN");
    c.exec("INSERT INTO pedidos (id) VALUES ('1002')");
    const QList<int> modos{modo(arquivo + "-wal"), modo(arquivo + "-shm")};
    c.exec("ROLLBACK");
    return modos;
  };
  EXPECT_EQ(await(db().run(durante)), QList<int>({0600, 0600}));
  // One disk sync per commit, and every commit on the disk before it returns.
  EXPECT_EQ(await(db().queryFirstSelect("PRAGMA journal_mode")).value("journal_mode").toString(),
            "wal");
  EXPECT_EQ(await(db().queryFirstSelect("PRAGMA synchronous")).value("synchronous").toInt(), 2);
  // Closed, the database is one file again, with every commit in it.
  await(db().fecharConexao());
  EXPECT_FALSE(QFile::exists(arquivo + "-wal"));
  EXPECT_FALSE(QFile::exists(arquivo + "-shm"));
  {
    SqliteConnection sozinho(arquivo);
    SqliteStatement st = sozinho.prepare("SELECT count(*) FROM pedidos WHERE id = '1001'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toInt(), 1);
  }

  // A file an earlier version left readable by all becomes private when it is opened.
  await(db().fecharConexao());
  ASSERT_TRUE(QFile::setPermissions(
      arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  await(db().database());
  EXPECT_EQ(modo(arquivo), 0600);
  ::umask(oldMask);
}

TEST_F(DatabaseHelperTest, OperationsBindValuesAndKeepTheQuerysLetterCase) {
  const QString nome = "Padaria D'Ávila, \"Pães\" (centro); DROP TABLE CLIENTES --";
  await(db().insertTable("CLIENTES", {{"111", nome, "Rua A", "0", "", "Centro", "Recife", "PE",
                                       "50000", "", "", "", "", "", "ST", "", "77"},
                                      {"222", "Mercado Sol", "Rua B", "0", "", "", "", "", "", "",
                                       "", "", "", "", "", QVariant(), "78"}}));

  const auto achados = await(db().queryAllRows("clientes c", {"c.CODCLI", "nome", "DESC01 AS ST"},
                                               "and nome like ?", "order by nome", {"%D'Á%"}));
  ASSERT_EQ(achados.size(), 1);
  EXPECT_EQ(achados.first(), (Row{{"CODCLI", "77"}, {"nome", nome}, {"ST", "ST"}}));
  EXPECT_EQ(await(db().queryAllRows("CLIENTES")).size(), 2);  // no condition: every row
  EXPECT_EQ(await(db().queryAllRows("CLIENTES", {"CODCLI", "UF", "valor"}, {}, "order by CODCLI")),
            (QList<Row>{{{"CODCLI", "77"}, {"UF", "PE"}, {"valor", "0"}},
                        {{"CODCLI", "78"}, {"UF", ""}, {"valor", "0"}}}));
  EXPECT_EQ(await(db().queryFirstSelect("select 1 a, 2 a")), (Row{{"a", "2"}}));

  const Row sol = await(db().queryFirstSelect("select IE, nome from CLIENTES where CODCLI = ?",
                                              {78}));  // an integer matches the text "78"
  EXPECT_TRUE(sol.contains("IE"));
  EXPECT_TRUE(sol.value("IE").isNull());
  EXPECT_TRUE(
      await(db().queryFirstSelect("select * from CLIENTES where CODCLI = ?", {"99"})).isEmpty());

  const qint64 rowid = await(db().insert("pedidos", {{"id", "5"}, {"situacao", "P"}}));
  EXPECT_EQ(await(db().update({{"id", 5}, {"forma_pagamento", "30 DIAS"}})), 1);
  EXPECT_EQ(await(db().queryFirstSelect("select rowid r, forma_pagamento from pedidos where id = ?",
                                        {"5"})),
            (Row{{"r", QString::number(rowid)}, {"forma_pagamento", "30 DIAS"}}));

  await(db().insertTable("pedidos_itens", {{"5", "", "P1", "2", "1,5", "", "", "N"},
                                           {"5", "", "P2", "1", "3", "", "", "N"}}));
  EXPECT_EQ(await(db().queryRowCount({"P1", "5"})), 1);
  EXPECT_EQ(await(db().queryRowCount({"P9", "5"})), 0);
  EXPECT_EQ(await(db().deleteCustom("pedidos_itens", "cod_produto = ?", {"P1"})), 1);
  EXPECT_EQ(
      await(db().updateQuery("UPDATE pedidos_itens SET qtde = ? WHERE id_pedido = ?", {"4", "5"})),
      1);
  EXPECT_EQ(await(db().deleteAll("CLIENTES")), 2);
}

TEST_F(DatabaseHelperTest, TableListingsLogAndAnswerEmptyOtherOperationsThrow) {
  EXPECT_TRUE(await(db().queryAllRows("TABELA_QUE_NAO_EXISTE")).isEmpty());
  EXPECT_TRUE(await(db().queryAllRows("pedidos", {}, "and idd = ?", {}, {"1"})).isEmpty());
  EXPECT_THROW(await(db().queryRows("select * from TABELA_QUE_NAO_EXISTE")), DatabaseException);
  // One statement only: a second one is refused, not run.
  EXPECT_THROW(await(db().queryRows("select 1; delete from pedidos")), DatabaseException);

  EXPECT_THROW(await(db().queryFirstSelect("select * from nada")), DatabaseException);
  EXPECT_THROW(await(db().updateQuery("UPDATE nada SET x = 1")), DatabaseException);
  EXPECT_THROW(await(db().updateQuery("UPDATE pedidos SET obs = ?", {})), DatabaseException);
  EXPECT_THROW(await(db().insert("nada", {{"x", "1"}})), DatabaseException);
  EXPECT_THROW(await(db().update({{"obs", "sem id"}})), DatabaseException);
  EXPECT_THROW(await(db().run([](SqliteConnection&) -> int { throw std::runtime_error("x"); })),
               std::runtime_error);
}

TEST_F(DatabaseHelperTest, RunAnswersWhatTheWorkReturnsWithItsOwnType) {
  await(db().insert("pedidos", {{"id", "7"}, {"obs", "d'Ávila"}}));
  struct Lido {
    QList<Row> linhas;
    Row primeira;
  };
  // A move-only work, as one that owns a buffer.
  auto dono = std::make_unique<QString>("7");
  auto ler = [dono = std::move(dono)](SqliteConnection& c) {
    return Lido{c.rows("select id, obs from pedidos where id = ?", {*dono}),
                c.first("select obs from pedidos where id = ?", {*dono})};
  };
  const Lido lido = await(db().run(std::move(ler)));
  ASSERT_EQ(lido.linhas.size(), 1);
  EXPECT_EQ(lido.linhas.first().value("obs"), "d'Ávila");
  EXPECT_EQ(lido.primeira.value("obs"), "d'Ávila");
  auto nada = [](SqliteConnection& c) { return c.first("select obs from pedidos where id = '8'"); };
  EXPECT_TRUE(await(db().run(std::move(nada))).isEmpty());
}

TEST_F(DatabaseHelperTest, InsertTableIsOneAtomicUnitAcrossManyStatements) {
  // 8 columns: 4,095 rows per statement, so 10,000 rows take three statements.
  QList<QVariantList> rows;
  for (int i = 0; i < 10000; ++i) {
    rows.append(
        {QString::number(i), "Produto " + QString::number(i), "desc", "", "", "", "", "UN"});
  }
  EXPECT_EQ(await(db().insertTable("PRODUTOS", rows)), 10000);
  const Row ultimo = await(db().queryFirstSelect(
      "select count(*) n, max(cast(codigo as integer)) m, min(undcons) u from PRODUTOS"));
  EXPECT_EQ(ultimo, (Row{{"n", "10000"}, {"m", "9999"}, {"u", "UN"}}));

  // A column list: the seven-column form leaves undcons empty.
  await(db().deleteAll("PRODUTOS"));
  await(db().insertTable("PRODUTOS", {{"1", "a", "b", "c", "d", "e", "f"}},
                         {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4"}));
  EXPECT_TRUE(
      await(db().queryFirstSelect("select undcons from PRODUTOS")).value("undcons").isNull());

  // A failure in the last statement undoes the earlier ones.
  await(db().deleteAll("PRODUTOS"));
  await(
      db().updateQuery("CREATE TRIGGER falha BEFORE INSERT ON PRODUTOS WHEN NEW.codigo = '9999' "
                       "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
  EXPECT_THROW(await(db().insertTable("PRODUTOS", rows)), DatabaseException);
  EXPECT_EQ(await(db().queryFirstSelect("select count(*) n from PRODUTOS")).value("n"), "0");

  // A row of the wrong width is refused before anything is written.
  EXPECT_THROW(await(db().insertTable("NEGPRAZO", {{"a", "b"}, {"c"}})), DatabaseException);

  // Inside a transaction of bulk work on the database thread: a failed insert undoes only its
  // own rows, and the work decides the outcome.
  const QList<QVariantList> produtos = rows;
  auto emTransacao = [produtos](SqliteConnection& c) {
    c.exec("BEGIN");
    BulkInserter::inserir(c, "NEGPRAZO", {{"N1", "30"}});
    try {
      BulkInserter::inserir(c, "PRODUTOS", produtos);
      ADD_FAILURE() << "the trigger should refuse the insert";
    } catch (const DatabaseException&) {
    }
    BulkInserter::inserir(c, "NEGPRAZO", {{"N2", "60"}});
    c.exec("COMMIT");
  };
  await(db().run(emTransacao));
  EXPECT_EQ(await(db().queryFirstSelect("select count(*) n from NEGPRAZO")).value("n"), "2");
  EXPECT_EQ(await(db().queryFirstSelect("select count(*) n from PRODUTOS")).value("n"), "0");
}

TEST_F(DatabaseHelperTest, LocalIdsAre17DigitsOfLocalTimeAndNeverRepeat) {
  const QDateTime antes = QDateTime::currentDateTime();
  QSet<QString> vistos;
  QString anterior;
  for (int i = 0; i < 2000; ++i) {
    const QString id = db().gerarIdLocal();
    ASSERT_EQ(id.size(), 17);
    ASSERT_GT(id, anterior);  // same width: text order is time order
    vistos.insert(id);
    anterior = id;
  }
  EXPECT_EQ(vistos.size(), 2000);
  const QDateTime primeiro =
      QDateTime::fromString(*std::min_element(vistos.begin(), vistos.end()), "yyyyMMddHHmmsszzz");
  ASSERT_TRUE(primeiro.isValid());
  EXPECT_LE(std::abs(primeiro.msecsTo(antes)), 60'000);
}

// A statement that can only finish after the GUI thread has ticked three times: it completes
// only if the GUI thread keeps running its timers while the statement runs.
void esperarTicks(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* ticks = static_cast<std::atomic<int>*>(sqlite3_user_data(ctx));
  const int alvo = sqlite3_value_int(argv[0]);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ticks->load() < alvo && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sqlite3_result_int(ctx, ticks->load());
}

TEST_F(DatabaseHelperTest, TheGuiThreadKeepsRunningWhileAStatementRuns) {
  std::atomic<int> ticks{0};
  await(db().run([&ticks](SqliteConnection& c) {
    sqlite3_create_function_v2(c.handle(), "esperar_ticks", 1, SQLITE_UTF8, &ticks, esperarTicks,
                               nullptr, nullptr, nullptr);
    return QVariant();
  }));
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();

  const Row r = await(db().queryFirstSelect(
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
      "SELECT max(x) ultimo, esperar_ticks(3) ticks FROM n"));
  EXPECT_EQ(r.value("ultimo"), "100000");
  EXPECT_GE(r.value("ticks").toInt(), 3);
}

}  // namespace

TEST_F(DatabaseHelperTest, QueryTableGivesTheRowsAsQueryRowsDoes) {
  await(db().insertTable("CLIENTES", {{"123", "João d'Ávila", QVariant(), "1.500,50", "", "", "",
                                       "SP", "", "", "", "0", "B", "", "", "", "7"},
                                      {"456", "Ana", "Rua 1", "", "", "", "", "", "", "", "", "",
                                       "", "", "", "", "8"}}));
  const QString sql = "select * from clientes order by CODCLI";
  const RowTable table = await(db().queryTable(sql));
  const QList<Row> rows = await(db().queryRows(sql));
  ASSERT_EQ(table.size(), 2);
  EXPECT_EQ(table.toRows(), rows);
  EXPECT_EQ(table.text(0, "nome"), "João d'Ávila");
  EXPECT_EQ(table.text(1, "codcli"), "8");  // letter case of the column ignored
  EXPECT_TRUE(table.value(0, table.columnIndex("endereco")).isNull());
  EXPECT_EQ(table.value(1, table.columnIndex("valor")), QVariant(QString("")));
  EXPECT_EQ(table, await(db().queryTable(sql)));
  EXPECT_FALSE(table == await(db().queryTable("select * from clientes order by CODCLI desc")));

  RowTableModel model;
  model.setRows(table);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(1).data(RowTableModel::RowRole).toMap(), rows.at(1));
  EXPECT_EQ(model.index(0).data(model.roleOf("cpf_cnpj")).toString(), "123");

  // As queryAllRows: bound values, and a broken statement gives no rows instead of a failure.
  EXPECT_EQ(await(db().queryAllRowsTable("clientes", {}, "and nome like ?", {}, {"%d'Á%"})).size(),
            1);
  EXPECT_TRUE(await(db().queryAllRowsTable("tabela_que_nao_existe")).isEmpty());
  EXPECT_THROW(await(db().queryTable("select * from tabela_que_nao_existe")), DatabaseException);
}
