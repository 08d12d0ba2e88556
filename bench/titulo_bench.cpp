// The receivables screen with 200,000 receivables: how long until the first rows are on screen,
// the longest time the window's thread was kept from its events meanwhile, and the repository's
// query against the raw limit measured in the same run: the same rows, in the same order, read
// from a table that holds exactly them (the list's query materialised once, on a copy), stepped
// on the SQLite C API. The repository's rows are compared
// with that table row by row.
//
// The import keeps the whole list in the file (ListaTitulos); the benchmark writes it as the import
// does, once, after filling the tables, and reports what that costs the import: list_write_ms
// (the list worked out and written, inside the import's transaction, the triggers made again) and
// file_growth_mb. The repository's time includes the check that the kept list is current (its
// row in app_lista_titulos_atual and the six triggers read back from sqlite_master, in the same
// snapshot as the list); kept_list_used is 1 when that check passed before and after the
// iterations, so that x_raw measures the kept list and not the list worked out.
//
// Counters of BM_ConsultaTitulos: x_raw (repository time / raw read time; goal <= 1.5),
// same_rows (1 when every row and its place match), part_query_ms (the list's query as written,
// SELECT DISTINCT with its temporary B-tree, on the copy), repository_ms, raw_read_ms, and
// worked_out_ms / x_raw_worked_out: the list worked out from the tables, as for a file without
// the kept list (same rows checked too).
//
// BM_TelaTitulos/1 opens the screen on the kept list, BM_TelaTitulos/0 on a file without it.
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
#include <functional>

#include "features/titulo/titulo_table_model.h"
#include "features/titulo/titulos_repository_impl.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/lista_titulos.h"
#include "local/sessao.h"
#include "local/sqlite_connection.h"
#include "model/auth_model.h"
#include "pages/titulo/titulo_page.h"
#include "util/paths.h"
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

void prepararReferencia();
void guardarLista();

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
  // Some tax numbers are shared by two customer rows (a branch under the same number), which
  // lists their receivables once per name.
  for (int i = 0; i < kClientes; i += 997) {
    QVariantList c = clientes.at(i);
    c[1] = QStringLiteral("FILIAL %1").arg(i);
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
  // And the back office sends a few receivables twice.
  for (int i = 0; i < kTitulos; i += 499) titulos.append(titulos.at(i));
  QCoro::waitFor(db().insertTable(QStringLiteral("TITULOS"), titulos));
  prepararReferencia();
  guardarLista();
}

double gravacaoDaListaMs = 0;
double crescimentoMb = 0;

// The file's size in use (its pages less the free ones), in bytes.
qint64 tamanhoEmUso(SqliteConnection& c) {
  const auto pragma = [&c](const char* nome) {
    SqliteStatement st = c.prepare(QStringLiteral("PRAGMA ") + QLatin1String(nome));
    return st.step() ? st.value(0).toLongLong() : 0;
  };
  return (pragma("page_count") - pragma("freelist_count")) * pragma("page_size");
}

// The list written as the import writes it, in one transaction, timed.
void guardarLista() {
  auto gravar = [](SqliteConnection& c) {
    const qint64 antes = tamanhoEmUso(c);
    const auto inicio = Clock::now();
    c.exec(QStringLiteral("BEGIN"));
    ListaTitulos::gravar(c);
    c.exec(QStringLiteral("COMMIT"));
    gravacaoDaListaMs = std::chrono::duration<double, std::milli>(Clock::now() - inicio).count();
    crescimentoMb = double(tamanhoEmUso(c) - antes) / (1024.0 * 1024.0);
  };
  QCoro::waitFor(db().run(std::move(gravar)));
}

void descartarLista() {
  auto descartar = [](SqliteConnection& c) { ListaTitulos::descartar(c); };
  QCoro::waitFor(db().run(std::move(descartar)));
}

// Whether the repository will read the kept list (the freshness check passes).
bool listaGuardadaEmUso() {
  auto conferir = [](SqliteConnection& c) { return ListaTitulos::guardada(c).has_value(); };
  return QCoro::waitFor(db().run(std::move(conferir)));
}

// The list worked out from the tables, as for a file without the kept list.
RowTable calcularLista() {
  auto tabela = std::make_shared<RowTable>();
  std::function<QVariant(SqliteConnection&)> calcular = [tabela](SqliteConnection& c) {
    RowTable::Builder linhas(ListaTitulos::colunas());
    ListaTitulos::percorrer(c, [&](const char* const* valores, const int* tamanhos) {
      for (int i = 0; i < 10; ++i) linhas.appendValue(valores[i], tamanhos[i]);
    });
    *tabela = linhas.finish();
    return QVariant();
  };
  QCoro::waitFor(db().run(std::move(calcular)));
  return *tabela;
}

const char* const kSql =
    "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, t.TOTAL, "
    "t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on c.cpf_cnpj = t.cnpj";

QString referencia() {
  return pasta().filePath("referencia.db");
}

sqlite3* abrir(const QString& arquivo, int modo) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, modo | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  return h;
}

// A copy of the database with the list's query's rows (SQLite's own DISTINCT and join) stored,
// in its order, in the table "lidos".
void prepararReferencia() {
  QFile::remove(referencia());
  QCoro::waitFor(db().database());
  const QString destino = referencia();
  std::function<QVariant(SqliteConnection&)> copiar = [destino](SqliteConnection& c) {
    SqliteStatement st = c.prepare(QStringLiteral("VACUUM INTO ?"));
    st.bind(1, destino);
    st.run();
    return QVariant();
  };
  QCoro::waitFor(db().run(std::move(copiar)));
  sqlite3* h = abrir(referencia(), SQLITE_OPEN_READWRITE);
  sqlite3_exec(h, (QByteArray("CREATE TABLE lidos AS ") + kSql).constData(), nullptr, nullptr,
               nullptr);
  sqlite3_close_v2(h);
}

// Steps `sql` on `h` to the end reading every value's bytes; seconds taken.
double passar(sqlite3* h, const char* sql, qsizetype* linhas) {
  const auto inicio = Clock::now();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  qsizetype n = 0;
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 10; ++c) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      bytes += std::size_t(sqlite3_column_bytes(st, c));
    }
    ++n;
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(bytes);
  *linhas = n;
  return std::chrono::duration<double>(Clock::now() - inicio).count();
}

// Whether `r` holds the rows of "lidos", in its order.
bool mesmasLinhas(const RowTable& r) {
  sqlite3* h = abrir(referencia(), SQLITE_OPEN_READONLY);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "select * from lidos order by rowid", -1, &st, nullptr);
  qsizetype i = 0;
  bool iguais = true;
  while (iguais && sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 10 && iguais; ++c) {
      const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      const QVariant v = r.value(i, c);
      iguais = texto ? (!v.isNull() && v.toString() == QString::fromUtf8(texto)) : v.isNull();
    }
    ++i;
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(h);
  return iguais && i == r.size();
}

// The repository's query (database thread, RowTable) against the raw read of the same rows.
void BM_ConsultaTitulos(benchmark::State& state) {
  preparar();
  TitulosRepositoryImpl repo;
  double tBruto = 0, tRepo = 0, tParte = 0, tCalculada = 0;
  qsizetype linhas = 0, linhasBrutas = 0, linhasParte = 0;
  bool iguais = true;
  bool guardadaUsada = listaGuardadaEmUso();
  sqlite3* h = abrir(referencia(), SQLITE_OPEN_READONLY);
  for (auto _ : state) {
    tBruto += passar(h, "select * from lidos", &linhasBrutas);
    tParte += passar(h, kSql, &linhasParte);
    const auto inicio = Clock::now();
    const RowTable r = QCoro::waitFor(repo.findTitulosByCNPJ(QString()));
    const double t = std::chrono::duration<double>(Clock::now() - inicio).count();
    tRepo += t;
    linhas = r.size();
    state.SetIterationTime(t);
    iguais = iguais && mesmasLinhas(r);
    const auto inicioCalculada = Clock::now();
    const RowTable calculada = calcularLista();
    tCalculada += std::chrono::duration<double>(Clock::now() - inicioCalculada).count();
    iguais = iguais && mesmasLinhas(calculada);
  }
  sqlite3_close_v2(h);
  guardadaUsada = guardadaUsada && listaGuardadaEmUso();
  const double n = double(state.iterations());
  state.counters["rows"] = double(linhas);
  state.counters["raw_rows"] = double(linhasBrutas);
  state.counters["same_rows"] = iguais && linhasParte == linhas ? 1 : 0;
  state.counters["repository_ms"] = tRepo / n * 1000;
  state.counters["raw_read_ms"] = tBruto / n * 1000;
  state.counters["part_query_ms"] = tParte / n * 1000;
  state.counters["x_raw"] = tRepo / tBruto;  // goal <= 1.5
  state.counters["worked_out_ms"] = tCalculada / n * 1000;
  state.counters["x_raw_worked_out"] = tCalculada / tBruto;
  state.counters["list_write_ms"] = gravacaoDaListaMs;
  state.counters["kept_list_used"] = guardadaUsada ? 1 : 0;
  state.counters["file_growth_mb"] = crescimentoMb;
  if (!iguais) state.SkipWithError("as linhas diferem das da consulta");
}
BENCHMARK(BM_ConsultaTitulos)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The screen as the representative opens it: from show() until every receivable is in the table
// and the rows on screen are painted; meanwhile a 5 ms timer on the window's thread records the
// longest gap between its ticks (a stall the representative would feel). The controller's own
// 200 ms pause is part of the time to the first rows.
void BM_TelaTitulos(benchmark::State& state) {
  preparar();
  if (state.range(0) == 0) descartarLista();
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
  if (state.range(0) == 0) guardarLista();
}
BENCHMARK(BM_TelaTitulos)
    ->ArgName("lista_guardada")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
