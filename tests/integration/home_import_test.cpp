#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <memory>
#include <optional>

#include "exceptions/import_exceptions.h"
#include "features/home/home_controller.h"
#include "features/home/home_repository_impl.h"
#include "features/titulo/titulos_repository_impl.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/lista_titulos.h"
#include "local/sessao.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_statement.h"
#include "rest_cliente/answer_file.h"
#include "rest_cliente/api_client.h"
#include "support/demo_server.h"
#include "support/stdout_capture.h"
#include "support/temp_store.h"
#include "support/with_demo_server.h"
#include "util/paths.h"

namespace {

// Awaits `task`, noting whether it ended with ImportacaoCanceladaException (QCoro::waitFor never
// returns when the task throws).
QCoro::Task<void> awaitCatching(QCoro::Task<void> task, bool& cancelada) {
  try {
    co_await task;
  } catch (const ImportacaoCanceladaException&) {
    cancelada = true;
  } catch (...) {
  }
}

// `n` rows of CLIENTES as the server writes them.
QString muitosClientes(int n) {
  QString out;
  for (int i = 0; i < n; ++i) {
    if (i) out += u',';
    out +=
        QStringLiteral("('%1','Cliente %1','','','','','','','','','','','','','','','%1')").arg(i);
  }
  return out;
}

// The import answer as the server writes it: keys in the given order, values JSON-escaped.
QByteArray payload(const QList<QPair<QString, QString>>& tables) {
  QByteArray out = "{";
  for (const auto& [key, value] : tables) {
    if (out.size() > 1) out += ',';
    const QByteArray v = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += '"' + key.toUtf8() + "\":" + v.mid(1, v.size() - 2);
  }
  return out + '}';
}

class HomeImportTest : public WithDemoServer<::testing::Test> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    server_->reset();
    store_ = std::make_unique<TempStore>();
    sessao("0042", "1");
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  }
  void TearDown() override {
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
    store_.reset();
  }

  static void sessao(const QString& codigo, const QString& idEmpresa) {
    AuthModel auth;
    auth.email = QStringLiteral("rep@teste.com.br");
    auth.codigo = codigo;
    auth.id_empresa = idEmpresa;
    Util::salvarSessao(auth);
  }

  struct Result {
    QList<HomeState> published;
    HomeState last;
  };
  // `limits`: the import's limits (the client's own when absent).
  Result importar(int receiveTimeoutMs = 0, std::optional<ApiLimits> limits = {}) {
    auto api = std::make_shared<ApiClient>(server_->baseUrl());
    if (receiveTimeoutMs > 0) api->setTimeouts(5000, receiveTimeoutMs);
    if (limits) api->setLimits(ApiClient::AnswerSize::large, *limits);
    HomeController controller(std::make_shared<HomeRepositoryImpl>(api));
    Result r;
    QObject::connect(&controller, &ControllerBase::stateChanged,
                     [&] { r.published.append(controller.state()); });
    QCoro::waitFor(controller.findAllData());
    r.last = controller.state();
    return r;
  }

  // Straight on the connection (the helper's own query calls are exercised elsewhere).
  static QList<Row> rows(const QString& sql) {
    auto work = [sql](SqliteConnection& c) { return c.rows(sql); };
    return QCoro::waitFor(DatabaseHelper::instance().run(std::move(work)));
  }
  static void exec(const QString& sql) {
    auto work = [sql](SqliteConnection& c) { c.exec(sql); };
    QCoro::waitFor(DatabaseHelper::instance().run(std::move(work)));
  }
  static int count(const QString& table) {
    return rows("select count(*) n from " + table).value(0).value("n").toInt();
  }
  // Every row of every table, the receivables list kept beside them included, to compare
  // before and after a failed import.
  static QList<QList<Row>> snapshot() {
    QList<QList<Row>> all;
    for (const QString& t : DatabaseHelper::tabelas()) all.append(rows("select * from " + t));
    for (const QString& t : listaGuardada())
      all.append(rows("select * from " + t + " order by rowid"));
    return all;
  }
  static QStringList listaGuardada() {
    QStringList out;
    for (const Row& r : rows("select name from sqlite_master where name in ('app_lista_titulos', "
                             "'app_lista_titulos_atual') order by name"))
      out << r.value("name").toString();
    return out;
  }
  // The answers still on disk (the import writes its answer to a file and removes it after).
  static QStringList respostas() {
    return QDir(AnswerFile::folder()).entryList(QDir::Files | QDir::Hidden);
  }
  static QStringList linhas(const HomeState& s) {
    QStringList out;
    for (const BaseStatusModel& l : s.listImport) out << l.nome + (l.status ? "+" : "-");
    return out;
  }

  std::unique_ptr<TempStore> store_;
};

TEST_F(HomeImportTest, ImportsTheServersDataAndPublishesProgressPerTable) {
  // An order written on this machine is not part of the payload and must survive.
  exec("insert into pedidos (id, cliente, envio) values ('20260101120000123', '1', 'A')");
  BOX.write("ultimopedido", "120077");

  const Result r = importar();
  ASSERT_NE(r.last.status, HomeStatus::error) << r.last.errorMessage.value_or("").toStdString();
  EXPECT_TRUE(r.last.finalizou);
  const QStringList expected{"DADOS+",  "CLIENTES+", "PARAMETR+", "PRODUTOS+", "NEGPRAZO+",
                             "DEPTO+",  "PRAZOS+",   "TABPRECO+", "FAIXAS+",   "NEGOCIA+",
                             "RESUMO+", "TITULOS+",  "BANCOS+",   "PRODUTO2+", "NEGOCIACAOESP+"};
  EXPECT_EQ(linhas(r.last), expected);
  // One state per table, loading for the even ones and sync for the odd ones.
  QList<HomeStatus> perTable;
  for (const HomeState& s : r.published) {
    const qsizetype done = std::count_if(s.listImport.begin(), s.listImport.end(),
                                         [](const BaseStatusModel& l) { return l.status; });
    if (done >= 2 && !s.finalizou) perTable.append(s.status);
  }
  ASSERT_EQ(perTable.size(), 14);
  for (qsizetype i = 0; i < perTable.size(); ++i)
    EXPECT_EQ(perTable[i], i % 2 == 0 ? HomeStatus::loading : HomeStatus::sync) << i;
  EXPECT_FALSE(r.published.first().finalizou);

  EXPECT_EQ(count("CLIENTES"), 300);
  EXPECT_EQ(count("PRODUTOS"), 3000);
  EXPECT_EQ(count("TABPRECO"), 9000);
  EXPECT_EQ(count("pedidos"), 1);
  EXPECT_EQ(rows("select inicio, fim from FAIXAS").value(0).value("fim").toString(), "129999");
  EXPECT_EQ(BOX.read("ultimopedido").toInt(), 0);
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "");
  EXPECT_EQ(respostas(), QStringList());
}

TEST_F(HomeImportTest, PayloadEdgeCases) {
  ASSERT_NE(importar().last.status, HomeStatus::error);  // the full data set first

  // Only CLIENTES, empty: emptied, nothing else touched.
  server_->setPayload(payload({{"CLIENTES", ""}}));
  Result r = importar();
  EXPECT_NE(r.last.status, HomeStatus::error);
  EXPECT_EQ(linhas(r.last), (QStringList{"DADOS+", "CLIENTES+"}));
  EXPECT_EQ(count("CLIENTES"), 0);
  EXPECT_EQ(count("PRODUTOS"), 3000);

  // Texts with commas, parentheses and doubled quotes, NULL, a number; a single tuple without
  // parentheses; a key in other letter case.
  server_->setPayload(payload(
      {{"clientes",
        "('1','Mercado D''Ávila (Filial 2), Ltda','Rua A, 10','100.5',NULL,'b','c','SP','1','',"
        "'','0','A','x','0','ISENTO',7)"},
       {"RESUMO", "'Vendas: R$ 1.000,00 (mês)'"},
       {"DEPTO", "'COM','COMERCIAL'"}}));
  r = importar();
  ASSERT_NE(r.last.status, HomeStatus::error);
  EXPECT_EQ(linhas(r.last), (QStringList{"DADOS+", "clientes+", "RESUMO+", "DEPTO+"}));
  const QList<Row> c = rows("select nome, endereco, \"desc\", CODCLI from CLIENTES");
  ASSERT_EQ(c.size(), 1);
  EXPECT_EQ(c[0]["nome"].toString(), QStringLiteral("Mercado D'Ávila (Filial 2), Ltda"));
  EXPECT_EQ(c[0]["endereco"].toString(), "Rua A, 10");
  EXPECT_TRUE(c[0]["desc"].isNull());
  EXPECT_EQ(c[0]["CODCLI"].toString(), "7");
  EXPECT_EQ(rows("select mensagem from RESUMO").value(0).value("mensagem").toString(),
            QStringLiteral("Vendas: R$ 1.000,00 (mês)"));
  EXPECT_EQ(count("DEPTO"), 1);
}

TEST_F(HomeImportTest, TheRepresentativesOwnOrdersAreNeverReplacedWhateverThePayloadNames) {
  // Orders made on this machine, one of them on its way to the server: they exist nowhere else.
  exec(
      "insert into pedidos (id, cliente, envio, situacao) values ('20260101120000123', '1', "
      "'A', 'P'), ('120050', '2', 'A', 'V')");
  exec(
      "insert into pedidos_itens (id_pedido, cod_produto, qtde, valor) values "
      "('20260101120000123', '10', '2', '5.0'), ('120050', '11', '1', '7.5')");
  exec(
      "insert into OBSPEDIDO (id_pedido, sigla, nome, obs) values ('120050', 'COM', 'COM', "
      "'ENTREGAR CEDO')");
  exec("insert into EPPPEDIDO (id_pedido, id_cliente, cep) values ('120050', '2', '01310100')");
  exec(
      "insert into app_envio_em_curso (id_pedido, enviado_em) values ('120050', "
      "'2026-01-01 12:00')");
  const QStringList proprias{"pedidos", "pedidos_itens", "OBSPEDIDO", "EPPPEDIDO",
                             "app_envio_em_curso"};
  const auto fotografia = [&] {
    QList<QList<Row>> all;
    for (const QString& t : proprias) all.append(rows("select * from " + t + " order by 1"));
    return all;
  };
  const QList<QList<Row>> antes = fotografia();

  // A payload that names them all (in any letter case, empty or with rows) beside a company
  // table.
  server_->setPayload(
      payload({{"CLIENTES", "('1','Mercado Um','','','','','','','','','','','','','','','1')"},
               {"pedidos", ""},
               {"PEDIDOS_ITENS", "('999','','1','1','1','','1','TAB01')"},
               {"ObsPedido", "('999','X','X','X')"},
               {"EPPPEDIDO", ""},
               {"app_envio_em_curso", "('999','2026-02-02')"}}));
  StdoutCapture log;
  const Result r = importar();
  ASSERT_NE(r.last.status, HomeStatus::error) << r.last.errorMessage.value_or("").toStdString();
  EXPECT_EQ(linhas(r.last), (QStringList{"DADOS+", "CLIENTES+", "pedidos+", "PEDIDOS_ITENS+",
                                         "ObsPedido+", "EPPPEDIDO+", "app_envio_em_curso+"}));
  EXPECT_EQ(fotografia(), antes);
  EXPECT_EQ(count("CLIENTES"), 1);
  // Each skipped key is said in the log.
  const QString texto = log.text();
  for (const char* chave :
       {"pedidos", "PEDIDOS_ITENS", "ObsPedido", "EPPPEDIDO", "app_envio_em_curso"})
    EXPECT_TRUE(texto.contains(QStringLiteral("Importação: chave ignorada, a tabela guarda os "
                                              "pedidos do representante: ") +
                               chave))
        << chave;
  EXPECT_FALSE(texto.contains("ignorada, a tabela guarda os pedidos do representante: CLIENTES"));
}

TEST_F(HomeImportTest, ProductsFollowTheFirstTupleAndTheirFailureIsOnlyLogged) {
  struct Case {
    const char* name;
    QString produtos;
    int rows;
    bool undconsNull;  // the seven-column list leaves undcons without a value
  };
  const Case cases[] = {
      {"eight columns",
       "('1','A','A 0012.50E000030','G','1','P','6','R1'),('2','B','d','G','1',"
       "'','1','')",
       2, false},
      {"seven columns", "('1','A','A 0012.50E000030','G','1','P','6'),('2','B','d','G','1','','1')",
       2, true},
      {"failing insert", "('1','A','d','G','1','P','6','R1'),('2','B','d','G','1','','1','R','x')",
       0, false},
      {"malformed tuples", "('1','A','d','G','1','P','6','R1'),('2','B", 0, false},
  };
  for (const Case& c : cases) {
    server_->setPayload(payload({{"PRODUTOS", c.produtos}, {"DEPTO", "('C','COMERCIAL')"}}));
    const Result r = importar();
    EXPECT_NE(r.last.status, HomeStatus::error) << c.name;
    EXPECT_EQ(linhas(r.last), (QStringList{"DADOS+", "PRODUTOS+", "DEPTO+"})) << c.name;
    EXPECT_EQ(count("PRODUTOS"), c.rows) << c.name;
    EXPECT_EQ(count("DEPTO"), 1) << c.name;  // later tables still imported
    if (c.rows > 0) {
      EXPECT_EQ(rows("select undcons from PRODUTOS where codigo = '1'")
                    .value(0)
                    .value("undcons")
                    .isNull(),
                c.undconsNull)
          << c.name;
    }
  }
}

TEST_F(HomeImportTest, RangeCheckAfterTheImport) {
  struct Case {
    const char* name;
    QVariant faixa;
    QString faixaDepois;
  };
  const Case cases[] = {
      {"same range", "120001 - 129999", "120001 - 129999"},
      {"different range", "110001 - 119999", ""},
      {"no range stored", QVariant(), ""},
  };
  for (const Case& c : cases) {
    BOX.write("faixa", c.faixa);
    BOX.write("mudarfaixa", "120500");
    server_->setPayload(payload({{"FAIXAS", "('120001','129999')"}}));
    const Result r = importar();
    ASSERT_NE(r.last.status, HomeStatus::error) << c.name;
    EXPECT_EQ(BOX.read("mudarfaixa").toString(), "") << c.name;
    EXPECT_EQ(BOX.read("faixa").toString(), c.faixaDepois) << c.name;
  }
}

TEST_F(HomeImportTest, MissingCompanyOrRepresentativeSendsNothingAndSaysSo) {
  // A fault for the next request only: it is still armed afterwards when nothing was sent.
  server_->setFault("get_json_dados.php", "status=500&times=1");
  for (auto [codigo, empresa] : {std::pair{"", "1"}, std::pair{"0042", ""}}) {
    sessao(codigo, empresa);
    const Result r = importar();
    EXPECT_EQ(r.last.status, HomeStatus::error);
    // Never an empty red banner.
    EXPECT_EQ(r.last.errorMessage, QString("Erro ao buscar dados"));
    EXPECT_TRUE(r.last.finalizou);
  }
  sessao("0042", "1");
  EXPECT_EQ(importar().last.status, HomeStatus::error);  // the first request meets the fault
  EXPECT_NE(importar().last.status, HomeStatus::error);
}

TEST_F(HomeImportTest, AFailedImportLeavesEveryTableAsItWas) {
  ASSERT_NE(importar().last.status, HomeStatus::error);
  const QList<QList<Row>> before = snapshot();
  ASSERT_EQ(before.value(0).size(), 300);
  ASSERT_EQ(listaGuardada().size(), 2);  // the kept receivables list is part of what must stay

  struct Case {
    const char* name;
    QByteArray payload;  // empty: the generated data set
    QString fault;
    QString message;
  };
  const Case cases[] = {
      {"second pass fails after tables were refilled",
       payload({{"CLIENTES", "('1','X','','','','','','','','','','','','','','','1')"},
                {"PRODUTOS", "('1','A','d','G','1','P','6','R1')"},
                {"TABPRECO", "('1','TAB01','9.90','0','5','0','',''),('2','TAB01'"}}),
       {},
       "Erro ao buscar os Dados"},
      {"wrong number of values",
       payload({{"CLIENTES", "('1','X')"}}),
       {},
       "Erro ao buscar os Dados"},
      {"a key that names no table",
       payload({{"CLIENTES", ""}, {"CLIENTES_X", "('1')"}}),
       {},
       "Erro ao buscar os Dados"},
      {"SQL in a value",
       payload({{"CLIENTES", "('1');DELETE FROM PRODUTOS;--"}}),
       {},
       "Erro ao buscar os Dados"},
      {"request killed midway", {}, "abort=1", "Erro ao buscar dados"},
      {"server error", {}, "status=500", "Erro ao buscar dados"},
      {"not JSON", {}, "nojson=1", "Erro ao buscar dados"},
      // The client's own time-out, and answers past their limits, are failures of the transport.
      {"time-out", {}, "delay=4000", "Erro ao buscar dados"},
      {"answer without end", {}, "endless=1", "Erro ao buscar dados"},
      {"answer trickled past its deadline", {}, "trickle=50", "Erro ao buscar dados"},
  };
  for (const Case& c : cases) {
    server_->reset();
    if (!c.payload.isEmpty()) server_->setPayload(c.payload);
    if (!c.fault.isEmpty()) server_->setFault("get_json_dados.php", c.fault);
    BOX.write("ultimopedido", "120010");
    const Result r = importar(1000, ApiLimits{2 * 1024 * 1024, 3000});
    EXPECT_EQ(r.last.status, HomeStatus::error) << c.name;
    EXPECT_EQ(r.last.errorMessage.value_or("?"), c.message) << c.name;
    EXPECT_TRUE(r.last.finalizou) << c.name;
    EXPECT_TRUE(snapshot() == before) << c.name;
    EXPECT_EQ(BOX.read("ultimopedido").toString(), "120010") << c.name;
    EXPECT_EQ(respostas(), QStringList()) << c.name;
  }
  // And the database is usable afterwards: no transaction was left open.
  server_->reset();
  EXPECT_NE(importar().last.status, HomeStatus::error);
}

// The receivables screen reads its whole list from the copy the import keeps: after every import
// that replaced receivables or customers it holds the new list, and it is the one shown.
TEST_F(HomeImportTest, TheReceivablesListKeptByTheImportIsAlwaysTheNewOne) {
  ASSERT_NE(importar().last.status, HomeStatus::error);
  QStringList cnpjs;
  for (const Row& r : rows("select distinct CNPJ from TITULOS order by rowid limit 2"))
    cnpjs << r.value("CNPJ").toString();
  ASSERT_EQ(cnpjs.size(), 2);
  const auto cliente = [](const QString& cnpj, const QString& nome) {
    return QStringLiteral("('%1','%2','','','','','','','','','','','','','','','1')")
        .arg(cnpj, nome);
  };
  const auto titulo = [](const QString& cnpj, const QString& pedido) {
    return QStringLiteral("('%1','%2','BOLETO','1/1','05112026','05102026','10.5','7','')")
        .arg(cnpj, pedido);
  };
  // The demo's receivables of those two customers, under their new names.
  QStringList daDemo;
  for (const Row& r : rows("select CNPJ, PEDIDO from TITULOS order by rowid")) {
    const qsizetype i = cnpjs.indexOf(r.value("CNPJ").toString());
    if (i >= 0) daDemo << r.value("PEDIDO").toString() + (i == 0 ? "|NOVO A" : "|NOVO B");
  }
  const struct {
    const char* caso;
    QByteArray carga;
    QStringList lista;  // PEDIDO|nome, in the list's order
  } casos[] = {
      {"clientes trocados",
       payload({{"CLIENTES", cliente(cnpjs[1], "NOVO B") + ',' + cliente(cnpjs[0], "NOVO A") + ',' +
                                 cliente("999", "SEM TITULOS")}}),
       daDemo},
      {"títulos trocados",
       payload({{"TITULOS", titulo(cnpjs[1], "7001") + ',' + titulo("123", "7002") + ',' +
                                titulo(cnpjs[0], "7003") + ',' + titulo(cnpjs[1], "7001")}}),
       {"7001|NOVO B", "7003|NOVO A"}},
      {"nenhum dos dois",
       payload({{"RESUMO", "('outro resumo')"}}),
       {"7001|NOVO B", "7003|NOVO A"}},
      {"ambos esvaziados", payload({{"TITULOS", ""}, {"CLIENTES", ""}}), {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    server_->reset();
    server_->setPayload(c.carga);
    ASSERT_NE(importar().last.status, HomeStatus::error);
    const RowTable esperado = QCoro::waitFor(DatabaseHelper::instance().queryTable(
        "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
        "t.TOTAL, t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on c.cpf_cnpj "
        "= t.cnpj"));
    QStringList lista;
    for (qsizetype i = 0; i < esperado.size(); ++i)
      lista << esperado.text(i, "PEDIDO") + '|' + esperado.text(i, "nome");
    EXPECT_EQ(lista, c.lista);
    // Kept, current, and what the screen shows.
    std::optional<RowTable> guardada;
    auto ler = [](SqliteConnection& conexao) { return ListaTitulos::guardada(conexao); };
    guardada = QCoro::waitFor(DatabaseHelper::instance().run(std::move(ler)));
    ASSERT_TRUE(guardada);
    EXPECT_TRUE(*guardada == esperado);
    EXPECT_TRUE(QCoro::waitFor(TitulosRepositoryImpl().findTitulosByCNPJ(QString())) == esperado);
  }
}

TEST_F(HomeImportTest, LeavingTheScreenDuringTheImportUndoesIt) {
  ASSERT_NE(importar().last.status, HomeStatus::error);
  const QList<QList<Row>> before = snapshot();
  // Enough rows that the database thread is still writing them when the screen goes.
  server_->setPayload(payload({{"PRODUTOS", "('1','A','d','G','1','P','6','R1')"},
                               {"TABPRECO", "('1','TAB01','9.90','0','5','0','','')"},
                               {"CLIENTES", muitosClientes(100000)}}));

  auto api = std::make_shared<ApiClient>(server_->baseUrl());
  auto* controller = new HomeController(std::make_shared<HomeRepositoryImpl>(api));
  bool deleted = false;
  QObject::connect(controller, &ControllerBase::stateChanged, [&] {
    const auto& lines = controller->state().listImport;
    if (lines.size() > 1 && !deleted) {
      deleted = true;
      controller->deleteLater();  // the screen goes away while the import is half done
    }
  });
  QCoro::waitFor(controller->findAllData());
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(respostas(), QStringList());
  // No transaction was left open: the next import commits normally.
  server_->reset();
  EXPECT_NE(importar().last.status, HomeStatus::error);
  EXPECT_EQ(count("CLIENTES"), 300);
}

TEST_F(HomeImportTest, LogoutDuringTheImportWritesNowhereElse) {
  ASSERT_NE(importar().last.status, HomeStatus::error);
  const QList<QList<Row>> before = snapshot();
  server_->setPayload(payload({{"CLIENTES", ""}, {"RESUMO", "('de outra importação')"}}));

  // "Sair" as soon as the payload is in and its tables are listed, before they are written.
  auto api = std::make_shared<ApiClient>(server_->baseUrl());
  HomeController controller(std::make_shared<HomeRepositoryImpl>(api));
  bool saiu = false;
  QObject::connect(&controller, &ControllerBase::stateChanged, [&] {
    if (!saiu && controller.state().listImport.size() > 1) {
      saiu = true;
      controller.sair();
    }
  });
  QCoro::waitFor(controller.findAllData());
  ASSERT_TRUE(saiu);
  EXPECT_EQ(controller.state().status, HomeStatus::error);
  EXPECT_TRUE(controller.state().finalizou);

  // Nothing was opened for the empty session, and the representative's file is as it was.
  EXPECT_FALSE(QFile::exists(QDir(Paths::documents()).filePath(".db")));
  sessao("0042", "1");
  EXPECT_TRUE(snapshot() == before);

  // The next representative works in a file of their own.
  QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  AuthModel outro;
  outro.email = QStringLiteral("outro@teste.com.br");
  outro.codigo = QStringLiteral("77");
  outro.id_empresa = QStringLiteral("1");
  Util::salvarSessao(outro);
  EXPECT_EQ(count("CLIENTES"), 0);
  EXPECT_TRUE(QFile::exists(QDir(Paths::documents()).filePath("outro@teste.com.br.db")));
}

TEST_F(HomeImportTest, LogoutStopsTheTableWritingAndUndoesIt) {
  ASSERT_NE(importar().last.status, HomeStatus::error);
  const QList<QList<Row>> before = snapshot();

  // A payload the database thread is still writing when the connection is dropped.
  ImportPayload carga;
  carga.tabelas.append({QStringLiteral("RESUMO"), QByteArrayLiteral("('nova')")});
  carga.tabelas.append({QStringLiteral("CLIENTES"), muitosClientes(50000).toUtf8()});
  std::function<void(int)> nada;
  QCoro::Task<void> importacao =
      DatabaseHelper::instance().importarTabelas(std::move(carga), nullptr, nada);
  QCoro::Task<void> fechar = DatabaseHelper::instance().fecharConexao();  // said at once

  bool cancelada = false;
  try {
    QCoro::waitFor(awaitCatching(std::move(importacao), cancelada));
  } catch (...) {
  }
  EXPECT_TRUE(cancelada);
  QCoro::waitFor(std::move(fechar));
  EXPECT_TRUE(snapshot() == before);
}

// The answer is never held whole: it goes to a private file as it arrives, which is gone once
// the import is over, also when the answer never ends and is stopped at its limit; a file a
// crashed run left behind goes at the next start.
TEST_F(HomeImportTest, TheAnswerGoesThroughAPrivateFileThatDoesNotOutliveTheImport) {
  server_->setFault("get_json_dados.php", "endless=1");
  auto api = std::make_shared<ApiClient>(server_->baseUrl());
  api->setLimits(ApiClient::AnswerSize::large, ApiLimits{64 * 1024 * 1024, 60000});
  HomeController controller(std::make_shared<HomeRepositoryImpl>(api));
  QCoro::Task<void> importacao = controller.findAllData();
  // While it streams in: one file, the owner's alone, growing.
  QTRY_VERIFY_WITH_TIMEOUT(
      respostas().size() == 1 &&
          QFileInfo(QDir(AnswerFile::folder()).filePath(respostas().value(0))).size() > 0,
      10000);
  const QFileInfo arquivo(QDir(AnswerFile::folder()).filePath(respostas().value(0)));
  EXPECT_EQ(arquivo.permissions(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  QCoro::waitFor(std::move(importacao));
  EXPECT_EQ(controller.state().status, HomeStatus::error);
  EXPECT_EQ(controller.state().errorMessage.value_or("?"), "Erro ao buscar dados");
  EXPECT_EQ(respostas(), QStringList());

  // What a crashed run left behind goes; anything else in the folder stays.
  QFile velha(QDir(AnswerFile::folder()).filePath("resposta-velha.json"));
  ASSERT_TRUE(velha.open(QIODevice::WriteOnly));
  velha.write(QByteArray(1024, 'x'));
  velha.close();
  QFile outro(QDir(AnswerFile::folder()).filePath("leia-me.txt"));
  ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
  outro.close();
  EXPECT_EQ(AnswerFile::removeLeftovers(), 1);
  EXPECT_EQ(respostas(), QStringList{"leia-me.txt"});
}

}  // namespace
