// Data import at benchmark size: 100,000 customers, 50,000 products, 200,000 price rows served by
// the stand-in server, imported end to end (HTTP, JSON reading, tuple reading, inserts, progress
// states) against the raw insert of the same rows, parsed beforehand, in the same run.
//
// Counters: rows, rows_per_s, baseline_rows_per_s, ratio (import / baseline; goal >= 0.5),
// peak_rss_mb (getrusage), payload_mb (the answer's size), max_stall_ms (longest gap of a 1 ms
// timer on the GUI thread during the import; goal < 100).

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "features/home/home_controller.h"
#include "local/box.h"
#include "local/bulk_inserter.h"
#include "local/database_helper.h"
#include "local/import_payload.h"
#include "local/import_writer.h"
#include "local/sqlite_connection.h"
#include "local/tuple_reader.h"
#include "repositories/home/home_repository_impl.h"
#include "rest_cliente/api_client.h"
#include "util/paths.h"
#include "util/util.h"

namespace {

using Trabalho = std::function<QVariant(SqliteConnection&)>;

struct Ambiente {
  QTemporaryDir dir;
  QProcess servidor;
  QString baseUrl;
  QByteArray corpo;  // the payload, for the baseline

  bool iniciar() {
    Paths::setAppDataOverride(dir.filePath("data"));
    Paths::setDocumentsOverride(dir.filePath("documents"));
    BOX.open(Box::defaultFilePath());
    AuthModel auth;
    auth.email = QStringLiteral("bench@vendrix.com.br");
    auth.codigo = QStringLiteral("0042");
    auth.id_empresa = QStringLiteral("1");
    Util::salvarSessao(auth);

    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    servidor.start(QStringLiteral(VENDRIX_BINARY_DIR "/vendrix_demo_server"),
                   {"--port", "0", "--size", "bench", "--exit-on-stdin-eof", "--parent-pid",
                    QString::number(QCoreApplication::applicationPid())});
    if (!servidor.waitForStarted(10000)) return false;
    QDeadlineTimer prazo(30000);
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
  ~Ambiente() {
    servidor.closeWriteChannel();
    if (!servidor.waitForFinished(5000)) servidor.kill();
    QCoro::waitFor(DatabaseHelper::instance().fecharConexao());
  }
};

Ambiente* ambiente = nullptr;

double picoMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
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
  Trabalho contar = [](SqliteConnection& c) {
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
  double maxStallMs = 0;
  double segundosTotal = 0;
  qint64 linhasImportadas = 0;
  for (auto _ : state) {
    HomeController controller(std::make_shared<HomeRepositoryImpl>(apiShared));
    QElapsedTimer relogio;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    double maior = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      maior = std::max(maior, double(gap.nsecsElapsed()) / 1e6);
      gap.restart();
    });
    gap.start();
    tick.start();
    relogio.start();
    QCoro::waitFor(controller.findAllData());
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    tick.stop();
    maior = std::max(maior, double(gap.nsecsElapsed()) / 1e6);
    state.SetIterationTime(segundos);
    segundosTotal += segundos;
    if (controller.state().status == HomeStatus::error) {
      state.SkipWithError("a importação falhou");
      return;
    }
    maxStallMs = std::max(maxStallMs, maior);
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
    Trabalho inserir = [linhas](SqliteConnection& c) {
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
    Trabalho umaAUma = [linhas](SqliteConnection& c) {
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
  state.counters["max_stall_ms"] = maxStallMs;
  state.counters["peak_rss_mb"] = picoImportacao;
  state.counters["payload_mb"] = payloadMb;
}
BENCHMARK(BM_ImportacaoCompleta)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
  {
    // The server builds its data set on the first request; that is not the client's time.
    ApiClient api(amb.baseUrl);
    QCoro::waitFor(api.post("get_json_dados.php", {{"ie", "1"}, {"cv", "0042"}}, {}, {},
                            ApiClient::AnswerSize::large));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ambiente = nullptr;
  return 0;
}
