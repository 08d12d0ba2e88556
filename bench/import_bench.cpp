// Data import at benchmark size: 100,000 customers, 50,000 products, 200,000 price rows served by
// the stand-in server, imported end to end (HTTP, JSON reading, tuple reading, inserts, progress
// states) against the raw insert of the same rows, parsed beforehand, in the same run.
//
// Counters: rows, rows_per_s, baseline_rows_per_s, ratio (import / baseline; goal >= 0.5),
// peak_rss_mb (the process's peak resident memory during the import, VmHWM reset before it),
// payload_mb (the answer's size), max_stall_ms (longest gap of a 1 ms timer on the GUI thread
// during the import; goal < 50), split into stall_download_ms (until the answer is read) and
// stall_tables_ms (the tables written).
//
// BM_Resposta200MB imports a valid answer of about 200 MB (a second server with four times the
// data); BM_RespostaSemFim an answer that never ends, stopped at the import's limit (512 MiB).
// Both report peak_rss_mb (goal: flat in the answer's size, under 300 MB) and the stalls, and
// check that the answer's temporary file is gone afterwards (answer_files_left).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "features/home/home_controller.h"
#include "features/home/home_repository_impl.h"
#include "local/box.h"
#include "local/bulk_inserter.h"
#include "local/database_helper.h"
#include "local/import_payload.h"
#include "local/import_writer.h"
#include "local/sessao.h"
#include "local/sqlite_connection.h"
#include "local/tuple_reader.h"
#include "rest_cliente/answer_file.h"
#include "rest_cliente/api_client.h"
#include "util/paths.h"

namespace {

using DbJob = std::function<QVariant(SqliteConnection&)>;

// A stand-in server of its own process, with the data set of `tamanho` ("bench", or
// "CLIENTES,PRODUTOS,PRECOS").
struct Servidor {
  QProcess processo;
  QString baseUrl;

  bool iniciar(const QString& tamanho) {
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.start(QStringLiteral(VENDRIX_BINARY_DIR "/vendrix_demo_server"),
                   {"--port", "0", "--size", tamanho, "--exit-on-stdin-eof", "--parent-pid",
                    QString::number(QCoreApplication::applicationPid())});
    if (!processo.waitForStarted(10000)) return false;
    QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired() && processo.waitForReadyRead(int(prazo.remainingTime()))) {
      while (processo.canReadLine()) {
        const QByteArray linha = processo.readLine().trimmed();
        if (linha.startsWith("PORT ")) {
          baseUrl = QStringLiteral("http://127.0.0.1:%1/apidados/")
                        .arg(QString::fromLatin1(linha.mid(5)));
          // The server builds its data set on the first request; that is not the client's time.
          ApiClient api(baseUrl);
          QCoro::waitFor(api.post("get_json_dados.php", {{"ie", "1"}, {"cv", "0042"}}, {}, {},
                                  ApiClient::AnswerSize::large));
          return true;
        }
      }
    }
    return false;
  }
  ~Servidor() {
    processo.closeWriteChannel();
    if (!processo.waitForFinished(5000)) processo.kill();
  }
};

struct Ambiente {
  QTemporaryDir dir;
  Servidor servidor;
  Servidor grande;  // about 200 MB of answer; started when its benchmark runs
  QString baseUrl;

  bool iniciar() {
    Paths::setAppDataOverride(dir.filePath("data"));
    Paths::setDocumentsOverride(dir.filePath("documents"));
    BOX.open(Box::defaultFilePath());
    AuthModel auth;
    auth.email = QStringLiteral("bench@vendrix.com.br");
    auth.codigo = QStringLiteral("0042");
    auth.id_empresa = QStringLiteral("1");
    Util::salvarSessao(auth);
    if (!servidor.iniciar(QStringLiteral("bench"))) return false;
    baseUrl = servidor.baseUrl;
    return true;
  }
  ~Ambiente() { QCoro::waitFor(DatabaseHelper::instance().fecharConexao()); }
};

Ambiente* ambiente = nullptr;

// The peak resident memory is measured per benchmark: the kernel's high-water mark (VmHWM) is
// reset before each, so one that holds much (the baseline's rows) does not hide the next.
void zerarPico() {
  // Memory freed by earlier work (millions of small rows) stays with the process until the
  // allocator gives it back.
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double picoMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (f.open(QIODevice::ReadOnly)) {
    for (const QByteArray& linha : f.readAll().split('\n')) {
      if (linha.startsWith("VmHWM:"))
        return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

int arquivosDeResposta() {
  return int(QDir(AnswerFile::folder()).entryList(QDir::Files | QDir::Hidden).size());
}

// One import through the home screen's controller, with the window thread's longest stalls
// before the answer was read (the download) and after (the tables).
struct Medida {
  double segundos = 0;
  double travaDownload = 0;
  double travaTabelas = 0;
  HomeState fim;
};

// The longest stall of the same 1 ms timer while the window's thread has nothing to do: what the
// machine itself (other processes on its cores) costs, the floor of the figures above.
double travaOciosa(int ms) {
  QElapsedTimer gap, total;
  QTimer tick;
  tick.setInterval(1);
  double maior = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    maior = std::max(maior, double(gap.nsecsElapsed()) / 1e6);
    gap.restart();
  });
  gap.start();
  total.start();
  tick.start();
  while (total.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return maior;
}

Medida importar(std::shared_ptr<ApiClient> api) {
  HomeController controller(std::make_shared<HomeRepositoryImpl>(std::move(api)));
  Medida m;
  bool tabelas = false;  // the answer is read: its tables are listed
  QObject::connect(&controller, &ControllerBase::stateChanged,
                   [&] { tabelas = tabelas || controller.state().listImport.size() > 1; });
  QElapsedTimer relogio;
  QElapsedTimer gap;
  QTimer tick;
  tick.setInterval(1);
  auto anotar = [&] {
    const double ms = double(gap.nsecsElapsed()) / 1e6;
    double& maior = tabelas ? m.travaTabelas : m.travaDownload;
    maior = std::max(maior, ms);
    gap.restart();
  };
  QObject::connect(&tick, &QTimer::timeout, anotar);
  gap.start();
  tick.start();
  relogio.start();
  QCoro::waitFor(controller.findAllData());
  m.segundos = double(relogio.nsecsElapsed()) / 1e9;
  tick.stop();
  anotar();
  m.fim = controller.state();
  return m;
}

// The rows of the payload, read beforehand: what the baseline inserts.
struct Linhas {
  QStringList tabelas;
  QList<QList<QVariantList>> linhas;
  QList<QStringList> colunas;
  qint64 total = 0;
};

Linhas lerLinhas(const QByteArray& corpo) {
  QString erro;
  const auto payload = ImportPayload::ler(corpo, &erro);
  Linhas out;
  if (!payload) return out;
  for (const ImportPayload::Tabela& t : payload->tabelas) {
    QString nome;
    for (const QString& n : DatabaseHelper::tabelas())
      if (n.compare(t.nome, Qt::CaseInsensitive) == 0) nome = n;
    QList<QVariantList> rows;
    TupleReader reader(t.valor);
    QVariantList row;
    while (reader.next(row)) rows.append(row);
    out.total += rows.size();
    out.tabelas.append(nome);
    out.colunas.append(nome == u"PRODUTOS" ? ImportWriter::colunasProdutos(t.valor)
                                           : QStringList());
    out.linhas.append(std::move(rows));
  }
  return out;
}

qint64 contarLinhas() {
  DbJob contar = [](SqliteConnection& c) {
    qint64 n = 0;
    for (const QString& t : DatabaseHelper::tabelas()) {
      SqliteStatement st = c.prepare("select count(*) from \"" + t + '"');
      if (st.step()) n += st.value(0).toLongLong();
    }
    return QVariant(n);
  };
  return QCoro::waitFor(DatabaseHelper::instance().run(std::move(contar))).toLongLong();
}

// A prepared single-row insert of every row, one transaction: the usual way of writing rows.
double inserirLinhaALinha(SqliteConnection& c, const Linhas& linhas) {
  QElapsedTimer t;
  t.start();
  c.exec("BEGIN");
  for (qsizetype i = 0; i < linhas.tabelas.size(); ++i) {
    c.exec("DELETE FROM \"" + linhas.tabelas[i] + '"');
    if (linhas.linhas[i].isEmpty()) continue;
    QStringList cols = linhas.colunas[i].isEmpty() ? DatabaseHelper::colunas(linhas.tabelas[i])
                                                   : linhas.colunas[i];
    QStringList marcas;
    for (qsizetype k = 0; k < cols.size(); ++k) marcas.append("?");
    SqliteStatement st = c.prepare("INSERT INTO \"" + linhas.tabelas[i] + "\" (" + cols.join(',') +
                                   ") VALUES (" + marcas.join(',') + ")");
    for (const QVariantList& row : linhas.linhas[i]) {
      st.bindAll(row);
      st.run();
      st.reset();
    }
  }
  c.exec("COMMIT");
  return double(t.nsecsElapsed()) / 1e9;
}

void BM_ImportacaoCompleta(benchmark::State& state) {
  auto apiShared = std::make_shared<ApiClient>(ambiente->baseUrl);
  ApiClient& api = *apiShared;
  double travaDownload = 0, travaTabelas = 0;
  double segundosTotal = 0;
  qint64 linhasImportadas = 0;
  zerarPico();
  for (auto _ : state) {
    const Medida m = importar(apiShared);
    state.SetIterationTime(m.segundos);
    segundosTotal += m.segundos;
    if (m.fim.status == HomeStatus::error) {
      state.SkipWithError("a importação falhou");
      return;
    }
    travaDownload = std::max(travaDownload, m.travaDownload);
    travaTabelas = std::max(travaTabelas, m.travaTabelas);
    linhasImportadas = contarLinhas();
  }
  // Peak memory of the import itself, before the baseline holds every row in memory at once.
  const double picoImportacao = picoMb();
  // The raw inserts of the same rows, measured once in this run: multi-row statements (the
  // physical limit) and a prepared single-row insert.
  static double baselineSegundos = 0;
  static double linhaALinhaSegundos = 0;
  static qint64 baselineLinhas = 0;
  static double payloadMb = 0;
  if (baselineSegundos == 0) {
    const ApiResponse r = QCoro::waitFor(api.post(
        "get_json_dados.php", {{"ie", "1"}, {"cv", "0042"}}, {}, {}, ApiClient::AnswerSize::large));
    payloadMb = double(r.body.size()) / (1024.0 * 1024.0);
    auto linhas = std::make_shared<Linhas>(lerLinhas(r.body));
    baselineLinhas = linhas->total;
    DbJob inserir = [linhas](SqliteConnection& c) {
      QElapsedTimer t;
      t.start();
      c.exec("BEGIN");
      for (qsizetype i = 0; i < linhas->tabelas.size(); ++i) {
        c.exec("DELETE FROM \"" + linhas->tabelas[i] + '"');
        BulkInserter::inserir(c, linhas->tabelas[i], linhas->linhas[i], linhas->colunas[i]);
      }
      c.exec("COMMIT");
      return QVariant(double(t.nsecsElapsed()) / 1e9);
    };
    baselineSegundos =
        QCoro::waitFor(DatabaseHelper::instance().run(std::move(inserir))).toDouble();
    DbJob umaAUma = [linhas](SqliteConnection& c) {
      return QVariant(inserirLinhaALinha(c, *linhas));
    };
    linhaALinhaSegundos =
        QCoro::waitFor(DatabaseHelper::instance().run(std::move(umaAUma))).toDouble();
  }

  state.counters["rows"] = double(linhasImportadas);
  state.counters["rows_per_s"] = benchmark::Counter(
      double(linhasImportadas) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["baseline_rows_per_s"] = double(baselineLinhas) / baselineSegundos;
  // Import speed over the raw inserts' speeds, all in rows per second.
  const double importacao = double(linhasImportadas) * double(state.iterations()) / segundosTotal;
  state.counters["ratio_multirow"] = importacao / (double(baselineLinhas) / baselineSegundos);
  state.counters["ratio_single_row"] = importacao / (double(baselineLinhas) / linhaALinhaSegundos);
  state.counters["single_row_rows_per_s"] = double(baselineLinhas) / linhaALinhaSegundos;
  state.counters["baseline_s"] = baselineSegundos;
  state.counters["max_stall_ms"] = std::max(travaDownload, travaTabelas);
  state.counters["idle_stall_ms"] = travaOciosa(3000);
  state.counters["stall_download_ms"] = travaDownload;
  state.counters["stall_tables_ms"] = travaTabelas;
  state.counters["peak_rss_mb"] = picoImportacao;
  state.counters["payload_mb"] = payloadMb;
  state.counters["answer_files_left"] = arquivosDeResposta();
}
BENCHMARK(BM_ImportacaoCompleta)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Imports through `api` once, with the peak memory of that import alone.
void importarUmaVez(benchmark::State& state, std::shared_ptr<ApiClient> api, bool deveFalhar) {
  // What the earlier benchmarks held (the baseline's rows) is given back first.
  QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  zerarPico();
  const double antes = picoMb();
  Medida m;
  for (auto _ : state) {
    m = importar(api);
    state.SetIterationTime(m.segundos);
  }
  if ((m.fim.status == HomeStatus::error) != deveFalhar) {
    state.SkipWithError(deveFalhar ? "a resposta sem fim foi aceita" : "a importação falhou");
    return;
  }
  state.counters["peak_rss_mb"] = picoMb();
  state.counters["rss_before_mb"] = antes;
  state.counters["max_stall_ms"] = std::max(m.travaDownload, m.travaTabelas);
  state.counters["idle_stall_ms"] = travaOciosa(3000);
  state.counters["stall_download_ms"] = m.travaDownload;
  state.counters["stall_tables_ms"] = m.travaTabelas;
  state.counters["answer_files_left"] = arquivosDeResposta();
}

// A valid answer of about 200 MB: 400,000 customers, 200,000 products, 800,000 price rows.
void BM_Resposta200MB(benchmark::State& state) {
  if (ambiente->grande.baseUrl.isEmpty() &&
      !ambiente->grande.iniciar(QStringLiteral("400000,200000,800000"))) {
    state.SkipWithError("o servidor grande não iniciou");
    return;
  }
  importarUmaVez(state, std::make_shared<ApiClient>(ambiente->grande.baseUrl), false);
  DbJob contar = [](SqliteConnection& c) {
    SqliteStatement st = c.prepare("select count(*) from TABPRECO");
    return st.step() ? st.value(0) : QVariant();
  };
  state.counters["price_rows"] =
      QCoro::waitFor(DatabaseHelper::instance().run(std::move(contar))).toDouble();
}
BENCHMARK(BM_Resposta200MB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// An answer that never ends (the server writes about 30 MB/s): stopped at the import's limit,
// a failure that leaves nothing behind.
void BM_RespostaSemFim(benchmark::State& state) {
  auto api = std::make_shared<ApiClient>(ambiente->baseUrl);
  const QString raiz = ambiente->baseUrl.chopped(QStringLiteral("apidados/").size());
  QCoro::waitFor(ApiClient::getUrlOneOff(ApiClient::buildUrl(
      raiz, "_control/fault", {{"endpoint", "get_json_dados.php"}, {"endless", "1"}})));
  importarUmaVez(state, api, true);
  QCoro::waitFor(ApiClient::getUrlOneOff(ApiClient::buildUrl(raiz, "_control/reset", {})));
  state.counters["limit_mb"] = double(ApiLimits::large().maxBodyBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RespostaSemFim)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Ambiente amb;
  if (!amb.iniciar()) {
    std::fprintf(stderr, "stand-in server did not start\n");
    return 1;
  }
  ambiente = &amb;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ambiente = nullptr;
  return 0;
}
