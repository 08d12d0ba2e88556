// The receivables screen with 200,000 receivables: how long until the first rows are on screen,
// the longest time the window's thread was kept from its events meanwhile, and the query against
// the same query stepped on the SQLite C API (the baseline, same run).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_titulo [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "features/titulo/titulo_table_model.h"
#include "features/titulo/titulos_repository_impl.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "model/auth_model.h"
#include "pages/titulo/titulo_page.h"
#include "util/paths.h"
#include "local/sessao.h"
#include "vendrix.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTitulos = 200000;
constexpr int kClientes = 60000;

QTemporaryDir& pasta() {
  static QTemporaryDir dir;
  return dir;
}

DatabaseHelper& db() {
  return DatabaseHelper::instance();
}

// The session's database, filled once: receivables spread over the customers, one to four each,
// as the back office sends them.
void preparar() {
  static bool feito = false;
  if (feito) return;
  feito = true;
  Paths::setDocumentsOverride(pasta().filePath("docs"));
  Paths::setAppDataOverride(pasta().filePath("data"));
  BOX.open(pasta().filePath("data/box.json"));
  AuthModel auth;
  auth.email = QStringLiteral("bench@vendrix.test");
  Util::setAUTH(auth);
  Paths::documents();
  QList<QVariantList> clientes;
  clientes.reserve(kClientes);
  for (int i = 0; i < kClientes; ++i) {
    QVariantList c(17);
    c[0] = QStringLiteral("%1").arg(10000000000000LL + i * 7919LL, 14, 10, QChar('0'));
    c[1] = QStringLiteral("MERCADO %1 %2 LTDA")
               .arg(i % 10 == 0 ? QStringLiteral("SILVA") : QStringLiteral("SOUZA"))
               .arg(i);
    c[16] = QString::number(i + 1);
    clientes.append(c);
  }
  QCoro::waitFor(db().insertTable(QStringLiteral("CLIENTES"), clientes));
  QList<QVariantList> titulos;
  titulos.reserve(kTitulos);
  for (int i = 0; i < kTitulos; ++i) {
    const int c = (i * 37) % kClientes;
    titulos.append({clientes.at(c).at(0), QString::number(90000 + i / 3), QStringLiteral("BOLETO"),
                    QStringLiteral("%1/3").arg(i % 3 + 1),
                    QStringLiteral("%1%2%3")
                        .arg(1 + i % 28, 2, 10, QChar('0'))
                        .arg(1 + i % 12, 2, 10, QChar('0'))
                        .arg(2026 + i % 2),
                    QStringLiteral("05102026"),
                    QStringLiteral("%1,%2").arg(100 + i % 9000).arg(i % 100), QStringLiteral("7"),
                    QString()});
  }
  QCoro::waitFor(db().insertTable(QStringLiteral("TITULOS"), titulos));
}

const char* const kSql =
    "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, t.TOTAL, "
    "t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on c.cpf_cnpj = t.cnpj";

// The baseline: the same statement stepped to the end on its own connection, reading every text.
double baseline(qsizetype* linhas) {
  const QByteArray arquivo = QFile::encodeName(db().caminhoBase());
  sqlite3* h = nullptr;
  sqlite3_open_v2(arquivo.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  const auto inicio = Clock::now();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, kSql, -1, &st, nullptr);
  qsizetype n = 0;
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 10; ++c) bytes += std::size_t(sqlite3_column_bytes(st, c));
    ++n;
  }
  sqlite3_finalize(st);
  const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
  sqlite3_close_v2(h);
  benchmark::DoNotOptimize(bytes);
  *linhas = n;
  return s;
}

// The repository's query (database thread, RowTable) against the baseline.
void BM_ConsultaTitulos(benchmark::State& state) {
  preparar();
  TitulosRepositoryImpl repo;
  double tBase = 0, tRepo = 0;
  qsizetype linhas = 0, linhasBase = 0;
  for (auto _ : state) {
    tBase += baseline(&linhasBase);
    const auto inicio = Clock::now();
    const RowTable r = QCoro::waitFor(repo.findTitulosByCNPJ(QString()));
    const double t = std::chrono::duration<double>(Clock::now() - inicio).count();
    tRepo += t;
    linhas = r.size();
    state.SetIterationTime(t);
  }
  state.counters["rows"] = double(linhas);
  state.counters["baseline_rows"] = double(linhasBase);
  state.counters["ratio"] = tBase / tRepo;  // repository speed / baseline speed
}
BENCHMARK(BM_ConsultaTitulos)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The screen as the representative opens it: from show() until every receivable is in the table
// and the rows on screen are painted; meanwhile a 5 ms timer on the window's thread records the
// longest gap between its ticks (a stall the representative would feel). The controller's own
// 200 ms pause is part of the time to the first rows.
void BM_TelaTitulos(benchmark::State& state) {
  preparar();
  double primeiras = 0, abertura = 0, travadaAbrindo = 0, travadaCarregando = 0, rolagem = 0;
  for (auto _ : state) {
    QElapsedTimer relogio;
    qint64 ultimo = 0, maior = 0;
    QTimer tique;
    tique.setInterval(5);
    QObject::connect(&tique, &QTimer::timeout, [&] {
      const qint64 agora = relogio.elapsed();
      maior = std::max(maior, agora - ultimo);
      ultimo = agora;
    });
    auto* page =
        new TituloPage(new TituloController(std::make_shared<TitulosRepositoryImpl>()), {});
    page->resize(1280, 720);
    relogio.start();
    tique.start();
    page->show();
    // The first frame (the screen's own layout and style), then the loading under the loader.
    while (!page->ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 pronta = relogio.elapsed();
    travadaAbrindo = std::max(travadaAbrindo, double(maior));
    maior = 0;
    while (page->model()->rowCount() < kTitulos)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    page->tabela()->viewport()->repaint();
    const qint64 linhas = relogio.elapsed();
    tique.stop();
    travadaCarregando = std::max(travadaCarregando, double(maior));
    // Down to the last rows, painted on demand.
    QElapsedTimer fim;
    fim.start();
    page->tabela()->scrollToBottom();
    page->tabela()->viewport()->repaint();
    rolagem += double(fim.nsecsElapsed()) / 1e6;
    abertura += double(pronta);
    primeiras += double(linhas);
    state.SetIterationTime(double(linhas) / 1000.0);
    delete page;
    QCoreApplication::processEvents();
  }
  const double n = double(state.iterations());
  state.counters["first_frame_ms"] = abertura / n;
  state.counters["first_rows_ms"] = primeiras / n;
  state.counters["stall_opening_ms"] = travadaAbrindo;
  state.counters["stall_loading_ms"] = travadaCarregando;
  state.counters["scroll_to_end_ms"] = rolagem / n;
}
BENCHMARK(BM_TelaTitulos)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window's thread's share of showing the rows: handing 200,000 receivables to the table
// (model reset, header sections) and painting the rows on screen.
void BM_TabelaRecebeLinhas(benchmark::State& state) {
  preparar();
  TitulosRepositoryImpl repo;
  const RowTable linhas = QCoro::waitFor(repo.findTitulosByCNPJ(QString()));
  auto* page = new TituloPage(new TituloController(std::make_shared<TitulosRepositoryImpl>()), {});
  page->resize(1280, 720);
  page->show();
  QCoreApplication::processEvents();
  double reset = 0, pintura = 0;
  for (auto _ : state) {
    page->model()->setTitulos(RowTable());
    QElapsedTimer t;
    t.start();
    page->model()->setTitulos(linhas);
    const double r = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    page->tabela()->viewport()->repaint();
    const double p = double(t.nsecsElapsed()) / 1e6;
    reset += r;
    pintura += p;
    state.SetIterationTime((r + p) / 1000.0);
  }
  delete page;
  const double n = double(state.iterations());
  state.counters["reset_ms"] = reset / n;
  state.counters["paint_ms"] = pintura / n;
}
BENCHMARK(BM_TabelaRecebeLinhas)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Vendrix::prepare(QStringLiteral(VENDRIX_SOURCE_DIR "/assets"), {});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
