// Local database figures: the data import's bulk insert against the plainest fast insert on the
// SQLite C API, and the customer search over a large table.
//
//   build/bench/bench_database [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "local/box.h"
#include "local/database_helper.h"
#include "local/schema.h"
#include "model/auth_model.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

using Clock = std::chrono::steady_clock;

// The function-local static makes one temporary directory shared by both benchmarks; it lives
// until the program exits and is removed with it.
QTemporaryDir& pasta() {
  static QTemporaryDir dir;
  return dir;
}

// This runs once per process however many benchmarks call it. The path overrides come first so
// that the box file and the documents folder land inside the temporary directory.
void abrirSessao() {
  static bool feito = false;
  if (feito) return;
  feito = true;
  Paths::setDocumentsOverride(pasta().filePath("docs"));
  Paths::setAppDataOverride(pasta().filePath("data"));
  BOX.open(pasta().filePath("data/box.json"));
  AuthModel auth;
  auth.email = QStringLiteral("bench@vendrix.test");
  Util::setAUTH(auth);
  Paths::documents();  // creates the folder
}

DatabaseHelper& db() {
  return DatabaseHelper::instance();
}

// A fresh, empty database file for the session.
void baseNova() {
  // This drops the database file named after the session email set in abrirSessao and then opens
  // it again empty. waitFor blocks until each coroutine finishes.
  QCoro::waitFor(db().deleteBase(QStringLiteral("bench@vendrix.test.db")));
  QCoro::waitFor(db().database());
}

// Eight text columns shaped like the product payload (codes, names, descriptions, flags).
const QList<QVariantList>& produtos(int n) {
  // The rows are cached across iterations and rebuilt only when n changes; every cell holds a
  // QString. For example, i=5 gives codigo "100005", desc1 "5" and desc4 "5".
  static QList<QVariantList> rows;
  if (rows.size() != n) {
    rows.clear();
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
      const QString codigo = QString::number(100000 + i);
      rows.append({codigo, QStringLiteral("PRODUTO %1 CAIXA 12X500G").arg(i),
                   QStringLiteral("Descrição do produto %1").arg(i), QString::number(i % 97),
                   QString::number(12), QStringLiteral("P"), QString::number(i % 13),
                   QStringLiteral("CX")});
    }
  }
  return rows;
}

// The baseline: one prepared single-row INSERT per row inside one transaction, straight on the C
// API, binding the same QString values without copies.
double baseline(const QString& path, const QList<QVariantList>& rows) {
  QFile::remove(path);
  sqlite3* h = nullptr;
  // NOMUTEX is enough because this handle is used on this thread alone.
  sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  const QByteArray create =
      Schema::createTable(*Schema::tabela(QStringLiteral("PRODUTOS"))).toUtf8();
  sqlite3_exec(h, create.constData(), nullptr, nullptr, nullptr);

  // The clock starts after the table exists, so only the transaction is timed, as insertTable
  // times only its own call.
  const auto inicio = Clock::now();
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO PRODUTOS (codigo,nome,descricao,desc1,desc2,desc3,desc4,undcons)"
                     " VALUES (?,?,?,?,?,?,?,?)",
                     -1, &st, nullptr);
  for (const QVariantList& row : rows) {
    for (int i = 0; i < 8; ++i) {
      // This reads the QString inside the QVariant without converting it, which relies on produtos
      // storing strings. The length is in bytes, two per UTF-16 unit, so "CX" is 4. SQLITE_STATIC
      // means SQLite does not copy, so rows must outlive the step.
      const QString& s = *static_cast<const QString*>(row.at(i).constData());
      sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
    }
    // A failed insert aborts the whole run rather than reporting a time for fewer rows.
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(h));
      std::abort();
    }
    // reset keeps the bindings; all eight are bound again for the next row anyway.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  // The time includes finalize and COMMIT; closing the handle is left out.
  const double segundos = std::chrono::duration<double>(Clock::now() - inicio).count();
  sqlite3_close_v2(h);
  QFile::remove(path);
  return segundos;
}

// baseNova runs before the clock, so emptying and reopening the database is not counted.
double insertTable(const QList<QVariantList>& rows) {
  baseNova();
  const auto inicio = Clock::now();
  QCoro::waitFor(db().insertTable(QStringLiteral("PRODUTOS"), rows));
  return std::chrono::duration<double>(Clock::now() - inicio).count();
}

void BM_BulkInsert(benchmark::State& state) {
  abrirSessao();
  const int n = int(state.range(0));
  const QList<QVariantList>& rows = produtos(n);
  const QString caminhoBaseline = pasta().filePath("docs/baseline.db");
  double tBase = 0, tHelper = 0;
  int rodada = 0;
  for (auto _ : state) {
    // Alternate the order so that neither side always meets a warm or a cold disk cache.
    double b, h;
    // Four iterations give two rounds in each order.
    if (rodada++ % 2 == 0) {
      b = baseline(caminhoBaseline, rows);
      h = insertTable(rows);
    } else {
      h = insertTable(rows);
      b = baseline(caminhoBaseline, rows);
    }
    tBase += b;
    tHelper += h;
    // Only insertTable's time is reported as the iteration time; the baseline goes only into the
    // counters.
    state.SetIterationTime(h);
  }
  // For example, 500000 rows times 4 iterations gives 2,000,000 rows.
  const double linhas = double(n) * double(state.iterations());
  state.counters["insertTable_rows_per_s"] = linhas / tHelper;
  state.counters["baseline_rows_per_s"] = linhas / tBase;
  // Both sides insert the same rows, so the time ratio is the speed ratio; for example, tBase 2 s
  // over tHelper 2.5 s gives 0.8.
  state.counters["ratio"] = tBase / tHelper;  // insertTable speed / baseline speed; goal >= 0.8
}
BENCHMARK(BM_BulkInsert)
    ->Arg(500000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The customer list's search: CODCLI, nome or cpf_cnpj containing the typed text.
void BM_SearchClientes(benchmark::State& state) {
  abrirSessao();
  // The range 0..2 from DenseRange picks the text; the empty one runs the query with no filter.
  static const QStringList textos = {QString(), QStringLiteral("silva"), QStringLiteral("4242")};
  const QString texto = textos.at(int(state.range(0)));
  // The table is filled once and shared by all three runs.
  static bool preenchida = false;
  if (!preenchida) {
    preenchida = true;
    baseNova();
    QList<QVariantList> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
      // Every tenth row is SILVA, so 10,000 names contain it; SQLite's LIKE ignores ASCII case, so
      // "silva" matches them.
      const QString sobrenome = i % 10 == 0 ? QStringLiteral("SILVA") : QStringLiteral("SOUZA");
      rows.append(
          {QStringLiteral("%1").arg(10000000000LL + i * 7919LL % 89999999999LL, 14, 10, QChar('0')),
           QStringLiteral("MERCADO %1 %2 LTDA").arg(sobrenome).arg(i),
           QStringLiteral("RUA DAS FLORES %1").arg(i % 2000), "0", "", "CENTRO", "RECIFE", "PE",
           "50000000", "", "01/01/2024", "0", "A", "", "", "ISENTO", QString::number(i + 1)});
    }
    QCoro::waitFor(db().insertTable(QStringLiteral("CLIENTES"), rows));
  }
  const QString where =
      texto.isEmpty() ? QString()
                      : QStringLiteral("and (CODCLI like ? or nome like ? or cpf_cnpj like ?)");
  // The same '%text%' pattern is bound once for each of the three placeholders.
  const QString padrao = '%' + texto + '%';
  const QVariantList args = texto.isEmpty() ? QVariantList{} : QVariantList{padrao, padrao, padrao};
  qsizetype linhas = 0;
  for (auto _ : state) {
    const QList<Row> r =
        QCoro::waitFor(db().queryAllRows(QStringLiteral("clientes"), {}, where, {}, args));
    // The count from the last iteration is what the rows counter reports.
    linhas = r.size();
    benchmark::DoNotOptimize(linhas);
  }
  state.counters["rows"] = double(linhas);
  state.SetLabel(texto.isEmpty() ? "sem filtro" : ("LIKE %" + texto + "%").toStdString());
}
BENCHMARK(BM_SearchClientes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object exists before any benchmark, since the Qt objects and QCoro waits need
// it.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
