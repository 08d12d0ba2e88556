// Bulk send of 200 pending sales orders with 30 items each to the stand-in server, end to end
// (credit check off, numbering, items, notes and address read, records built, post, marking),
// against posting the same 200 bodies, built beforehand, in the same run.
//
// Counters: orders, orders_per_s, baseline_orders_per_s (the bare posts), ratio (send / bare
// posts), client_ms_per_order (what the send costs per order beyond its bare post: reading,
// numbering, records, outbox, marking; goal < 10), max_stall_ms (longest gap of a 1 ms timer on
// the GUI thread during the send; goal < 100).
//
// The diagnostic log (each order's records) goes to /dev/null; the figures to standard error.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <qcoro/qcorotask.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <iostream>

#include "features/pedido/pedido_repository_impl.h"
#include "features/pedido_enviar/pedido_enviar_controller.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/sessao.h"
#include "local/sqlite_connection.h"
#include "pedido/registros_pedido.h"
#include "rest_cliente/api_client.h"
#include "util/paths.h"

namespace {

using DbJob = std::function<QVariant(SqliteConnection&)>;
// Each seeding writes 200 orders with 30 items each, 6000 item rows in all.
constexpr int kPedidos = 200;
constexpr int kItens = 30;

struct Ambiente {
  QTemporaryDir dir;
  QProcess servidor;
  QString baseUrl;

  bool iniciar() {
    Paths::setAppDataOverride(dir.filePath("data"));
    Paths::setDocumentsOverride(dir.filePath("documents"));
    BOX.open(Box::defaultFilePath());
    AuthModel auth;
    auth.email = QStringLiteral("bench@vendrix.com.br");
    auth.codigo = QStringLiteral("0042");
    auth.id_empresa = QStringLiteral("1");
    auth.blq_credito_cliente = QStringLiteral("0");
    Util::salvarSessao(auth);
    BOX.write(QStringLiteral("mudarfaixa"), QString());

    // The server's standard error goes to this process's; its standard output is read here for the
    // port line.
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    servidor.start(QStringLiteral(VENDRIX_BINARY_DIR "/vendrix_demo_server"),
                   {"--port", "0", "--exit-on-stdin-eof", "--parent-pid",
                    QString::number(QCoreApplication::applicationPid())});
    if (!servidor.waitForStarted(10000)) return false;
    QDeadlineTimer prazo(30000);
    // The 30 s deadline covers every read together. The loop also ends when no more output
    // arrives, and then start fails.
    while (!prazo.hasExpired() && servidor.waitForReadyRead(int(prazo.remainingTime()))) {
      while (servidor.canReadLine()) {
        const QByteArray linha = servidor.readLine().trimmed();
        if (linha.startsWith("PORT ")) {
          baseUrl = QStringLiteral("http://127.0.0.1:%1/apidados/")
                        .arg(QString::fromLatin1(linha.mid(5)));
          return true;
        }
      }
    }
    return false;
  }
  // Closing the server's stdin makes it exit under --exit-on-stdin-eof. kill is used only if it is
  // still running after 5 s, and then the database connection is closed.
  ~Ambiente() {
    servidor.closeWriteChannel();
    if (!servidor.waitForFinished(5000)) servidor.kill();
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  }
};

// main sets this pointer while the environment lives and clears it after the run.
Ambiente* ambiente = nullptr;

// 200 pending sales with 30 items, a note and an address each, under temporary identifiers; the
// range starts over.
void semear() {
  // Setting this back to 0 lets each seeding start the order numbers over, matching proxped 100000
  // below.
  BOX.write(QStringLiteral("ultimopedido"), 0);
  // The whole seeding is one job on the database helper and one transaction. It first clears every
  // table it touches, so each iteration starts from the same state.
  DbJob t = [](SqliteConnection& c) {
    c.exec("BEGIN");
    for (const char* tabela : {"pedidos", "pedidos_itens", "OBSPEDIDO", "EPPPEDIDO", "CLIENTES",
                               "FAIXAS", "PARAMETR", "DEPTO", "PRODUTOS", "app_envio_em_curso"})
      c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
    c.exec("INSERT INTO FAIXAS VALUES ('100000', '999999')");
    c.exec("INSERT INTO PARAMETR (proxped) VALUES ('100000')");
    c.exec(
        "INSERT INTO DEPTO VALUES ('VEN', 'VENDAS'), ('LOG', 'LOGISTICA'), ('FIN', "
        "'FINANCEIRO')");
    SqliteStatement produto = c.prepare("INSERT INTO PRODUTOS (codigo, nome) VALUES (?, ?)");
    for (int p = 1; p <= kItens; ++p) {
      produto.bindAll({QString::number(p), QStringLiteral("PRODUTO %1").arg(p, 3, 10, QChar('0'))});
      produto.run();
      produto.reset();
    }
    SqliteStatement cli = c.prepare(
        "INSERT INTO CLIENTES (CODCLI, cpf_cnpj, nome, VLRPENDENTE) VALUES (?, ?, ?, '0')");
    SqliteStatement ped =
        c.prepare("INSERT INTO pedidos VALUES (?, ?, ?, '', 'A', '30/60/90 DIAS', '7', 'V')");
    SqliteStatement item = c.prepare(
        "INSERT INTO pedidos_itens VALUES (?, ?, ?, '3', '12.5', '', '10.123456', "
        "'TABELA 1')");
    SqliteStatement obs =
        c.prepare("INSERT INTO OBSPEDIDO VALUES (?, 'VEN', 'VENDAS', 'ENTREGAR PELA MANHA')");
    SqliteStatement epp = c.prepare(
        "INSERT INTO EPPPEDIDO VALUES (?, ?, '01310100', 'AVENIDA PAULISTA', '1000', '', "
        "'BELA VISTA', 'SAO PAULO', 'SP')");
    for (int i = 0; i < kPedidos; ++i) {
      // For example, i=5 gives "2024013100" followed by "0000005".
      const QString id = QStringLiteral("2024013100%1").arg(i, 7, 10, QChar('0'));
      const QString codcli = QString::number(1000 + i);
      // The padding character is '1', so i=5 gives "11111111115" and i=0 gives "11111111110".
      const QString cpf = QStringLiteral("%1").arg(i, 11, 10, QChar('1'));
      cli.bindAll({codcli, cpf, QStringLiteral("Cliente %1").arg(i)});
      cli.run();
      cli.reset();
      ped.bindAll(
          {id, codcli, QStringLiteral("2024-01-31 10:%1:00").arg(i % 60, 2, 10, QChar('0'))});
      ped.run();
      ped.reset();
      for (int p = 1; p <= kItens; ++p) {
        item.bindAll({id, QString::number(p), QString::number(p)});
        item.run();
        item.reset();
      }
      obs.bindAll({id});
      obs.run();
      obs.reset();
      // Each address is keyed by the order id and its client's cpf.
      epp.bindAll({id, cpf});
      epp.run();
      epp.reset();
    }
    c.exec("COMMIT");
    return QVariant();
  };
  QCoro::waitFor(DatabaseHelper::instance().run(std::move(t)));
}

// The bare posts: the same number of bodies of the same size, built beforehand.
double postarDireto(ApiClient& api) {
  // The body has the same shape as the seeded orders: 30 items, three departments with one note,
  // and the address.
  DadosPedido d;
  d.pedido = {{"cliente", "1000"},
              {"cpf_cnpj", "11111111111"},
              {"datapedido", "2024-01-31 10:00:00"},
              {"forma_pagamento", "30/60/90 DIAS"},
              {"codtabela", "7"}};
  for (int p = 1; p <= kItens; ++p)
    d.itens.append({{"cod_produto", QString::number(p)},
                    {"qtde", "3"},
                    {"valor", "12.5"},
                    {"custo", "10.123456"},
                    {"nome_negoc", "TABELA 1"}});
  d.departamentos = {{{"nome", "VENDAS"}, {"obs", "ENTREGAR PELA MANHA"}},
                     {{"nome", "LOGISTICA"}, {"obs", QVariant()}},
                     {{"nome", "FINANCEIRO"}, {"obs", QVariant()}}};
  d.endereco = QVariantMap{{"endereco", "AVENIDA PAULISTA"}, {"cep", "01310100"}};
  d.codigoVendedor = "0042";
  d.idEmpresa = "1";
  QList<QByteArray> corpos;
  for (int i = 0; i < kPedidos; ++i) {
    // Only the number changes between bodies, from 100001 to 100200.
    d.numero = QString::number(100001 + i);
    corpos.append(RegistrosPedido::montar(d, OpcoesRegistros{}).toJson());
  }
  // Building the bodies happens before this clock, so only the 200 posts are timed.
  QElapsedTimer t;
  t.start();
  for (const QByteArray& corpo : corpos)
    QCoro::waitFor(api.post("post_json_pedidos.php", {}, corpo, "application/json"));
  return double(t.nsecsElapsed()) / 1e9;
}

void BM_EnvioEmLote(benchmark::State& state) {
  auto api = std::make_shared<ApiClient>(ambiente->baseUrl);
  double maxStallMs = 0;
  double segundosTotal = 0;
  int enviados = 0;
  for (auto _ : state) {
    // Seeding is left out of the time.
    state.PauseTiming();
    semear();
    state.ResumeTiming();
    // A new controller is made each iteration. buscarPedidos loads the pending orders before the
    // clock starts, so loading is not timed.
    PedidoEnviarController controller(std::make_shared<PedidoRepositoryImpl>(api));
    QCoro::waitFor(controller.buscarPedidos());
    QElapsedTimer relogio;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    double maior = 0;
    // On each timeout the gap since the previous tick is recorded; when the thread is free it
    // stays near 1 ms, and an 80 ms gap means the thread was busy for about that long.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      maior = std::max(maior, double(gap.nsecsElapsed()) / 1e6);
      gap.restart();
    });
    gap.start();
    tick.start();
    relogio.start();
    const auto r = QCoro::waitFor(controller.enviarPedidos());
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    tick.stop();
    // The gap still open when the send returns is counted too.
    maior = std::max(maior, double(gap.nsecsElapsed()) / 1e6);
    state.SetIterationTime(segundos);
    segundosTotal += segundos;
    enviados = int(r.numeros.size());
    // The send returned fewer than 200 order numbers, so the whole benchmark is skipped and
    // reports no figures.
    if (enviados != kPedidos) {
      state.SkipWithError("nem todos os pedidos foram enviados");
      return;
    }
    maxStallMs = std::max(maxStallMs, maior);
  }
  // The bare posts are measured once after the loop, against the same server.
  static double baseline = 0;
  if (baseline == 0) baseline = postarDireto(*api);

  // For example, 200 orders times 3 iterations over 6 s gives 100 orders per second.
  const double porSegundo = double(enviados) * double(state.iterations()) / segundosTotal;
  state.counters["orders"] = enviados;
  state.counters["orders_per_s"] = porSegundo;
  state.counters["baseline_orders_per_s"] = kPedidos / baseline;
  state.counters["ratio"] = porSegundo / (kPedidos / baseline);
  // This is the average seconds per order minus a bare post's share. For example, 6 s over 600
  // orders is 10 ms and 1 s over 200 posts is 5 ms, which leaves 5 ms per order.
  state.counters["client_ms_per_order"] =
      (segundosTotal / (double(enviados) * double(state.iterations())) - baseline / kPedidos) *
      1000;
  state.counters["max_stall_ms"] = maxStallMs;
}
BENCHMARK(BM_EnvioEmLote)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The diagnostic log writes every order's records to standard output.
  const int nulo = open("/dev/null", O_WRONLY);
  // If /dev/null cannot be opened, standard output is left as it is.
  if (nulo >= 0) dup2(nulo, STDOUT_FILENO);
  // amb lives on main's stack, so its destructor stops the server and closes the database after
  // the benchmarks.
  Ambiente amb;
  if (!amb.iniciar()) {
    std::cerr << "stand-in server did not start\n";
    return 1;
  }
  ambiente = &amb;
  // BENCH_SYNC_OFF=1: without waiting for the disk on each commit, to see how much of the time
  // the commits take.
  if (qEnvironmentVariableIsSet("BENCH_SYNC_OFF")) {
    DbJob t = [](SqliteConnection& c) {
      c.exec("PRAGMA synchronous=OFF");
      return QVariant();
    };
    QCoro::waitFor(DatabaseHelper::instance().run(std::move(t)));
  }
  // The table goes to standard error because standard output now points at /dev/null.
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  ambiente = nullptr;
  return 0;
}
