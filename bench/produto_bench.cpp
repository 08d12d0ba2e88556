// Product screens on a large catalogue (50,000 products, 500,000 price rows): the list's searches
// and the detail's database work when it opens, each against a raw read of the same rows with the
// SQLite C API on its own connection (ratio = raw time / our time). The list's reads run on the
// database thread: gui_cpu_ms is what the window's thread itself spends on a search, on average
// (taking the rows, the list model's reset, the data of a screen of tiles); gui_max_pause_ms is
// its longest gap between 2 ms ticks while a search runs, next to idle_max_pause_ms, the same
// measure with nothing running (the machine's own noise).
//
//   build/bench/bench_produto [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "features/produto/produtos_repository_impl.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "model/auth_model.h"
#include "state/row_table_model.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kProdutos = 50'000;
constexpr int kPrecos = 500'000;
const char* const kTabelas[] = {"TAB01", "ATACADO", "PROMO", "TAB04", "TAB05",
                                "TAB06", "TAB07",   "TAB08", "TAB09", "TAB10"};

QTemporaryDir& pasta() {
  static QTemporaryDir dir;
  return dir;
}

// CPU time of the calling thread: what the window's thread itself spends, whatever the machine's
// load does to the wall clock.
double cpuDaThread() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

DatabaseHelper& db() {
  return DatabaseHelper::instance();
}

// The session, its database file and the catalogue, made once.
void preparar() {
  static bool feito = false;
  if (feito) return;
  feito = true;
  Paths::setDocumentsOverride(pasta().filePath("docs"));
  Paths::setAppDataOverride(pasta().filePath("data"));
  BOX.open(pasta().filePath("data/box.json"));
  BOX.write("negociacao", true);
  AuthModel auth;
  auth.email = QStringLiteral("bench@vendrix.test");
  Util::setAUTH(auth);
  Paths::documents();
  QCoro::waitFor(db().deleteBase(QStringLiteral("bench@vendrix.test.db")));
  QCoro::waitFor(db().database());

  static const char* const nomes[] = {"ARROZ",    "FEIJAO",  "CAFE",  "ACUCAR",   "OLEO",
                                      "MACARRAO", "FARINHA", "LEITE", "BISCOITO", "SABAO"};
  static const char* const marcas[] = {"BOM GRAO", "DONA ANA", "SOL", "TIO JOAO", "VERAO"};
  QList<QVariantList> produtos;
  produtos.reserve(kProdutos);
  for (int i = 0; i < kProdutos; ++i) {
    const int codigo = i + 1;
    const QString nome =
        QStringLiteral("%1 %2 %3G")
            .arg(QLatin1String(nomes[(i * 7) % 10]), QLatin1String(marcas[(i * 3) % 5]))
            .arg(100 + i % 900);
    const QString cauda = QStringLiteral("%1E%2")
                              .arg(QString::number(1 + i % 90) + QStringLiteral(",50"), 7, u'0')
                              .arg(i % 500, 6, 10, QChar(u'0'));
    const QString classe = i % 20 == 0   ? QStringLiteral("P")
                           : i % 20 == 1 ? QStringLiteral("Q")
                           : i % 20 == 2 ? QStringLiteral("N")
                                         : QString();
    produtos.append({QString::number(codigo), nome, nome + u' ' + cauda, QStringLiteral("G"),
                     QString::number(i % 5 == 0 ? 12 : 1), classe, QStringLiteral("6"),
                     QStringLiteral("REF%1").arg(codigo)});
  }
  QCoro::waitFor(db().insertTable(QStringLiteral("PRODUTOS"), produtos));

  QList<QVariantList> precos;
  precos.reserve(kPrecos);
  for (int j = 0; j < kPrecos; ++j) {
    const int codigo = j % kProdutos + 1;
    precos.append({QString::number(codigo), QLatin1String(kTabelas[(j / kProdutos) % 10]),
                   QString::number(1.5 + codigo % 90, 'f', 2), QStringLiteral("0"),
                   QString::number(1.0 + codigo % 50, 'f', 5), QStringLiteral("0.00"), QString(),
                   QString()});
  }
  QCoro::waitFor(db().insertTable(QStringLiteral("TABPRECO"), precos));

  QList<QVariantList> negocia{
      {"TAB01", "", "", "", ""}, {"ATACADO   ", "", "", "", ""}, {"PROMO", "", "", "", ""}};
  QCoro::waitFor(db().insertTable(QStringLiteral("NEGOCIA"), negocia));
  QList<QVariantList> alertas;
  for (int i = 0; i < kProdutos; i += 20)
    alertas.append({QString::number(i + 1), QStringLiteral("C"), "", "", ""});
  QCoro::waitFor(db().insertTable(QStringLiteral("PRODUTO2"), alertas));
  QCoro::waitFor(db().insertTable(QStringLiteral("PARAMETR"), {{"TAB01"}}, {"nometabpadrao"}));
  // Two thousand orders of ten items: the mix and the preselected table read these.
  QList<QVariantList> itens;
  for (int p = 0; p < 2000; ++p)
    for (int k = 0; k < 10; ++k)
      itens.append({QString::number(100000 + p),
                    QStringLiteral("2026-12-14 10:%1").arg(k, 2, 10, QChar(u'0')),
                    QString::number((p * 37 + k * 101) % kProdutos + 1), "1", "1.0", "", "1.0",
                    QLatin1String(kTabelas[k % 3])});
  QCoro::waitFor(db().insertTable(QStringLiteral("pedidos_itens"), itens));
}

// The baseline: the same statement stepped on a connection of its own, every column read as
// text, nothing kept.
double lerCru(const QString& sql, const QVariantList& args, qsizetype* linhas = nullptr,
              bool primeira = false) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(QFile::encodeName(db().caminhoBase()).constData(), &h, SQLITE_OPEN_READONLY,
                  nullptr);
  const auto inicio = SteadyClock::now();
  sqlite3_stmt* st = nullptr;
  const QByteArray texto = sql.toUtf8();
  if (sqlite3_prepare_v2(h, texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(h));
    std::abort();
  }
  QList<QByteArray> guardados;
  for (int i = 0; i < args.size(); ++i) {
    const QVariant& v = args.at(i);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
      sqlite3_bind_int64(st, i + 1, v.toLongLong());
    } else {
      guardados.append(v.toString().toUtf8());
      sqlite3_bind_text(st, i + 1, guardados.last().constData(), int(guardados.last().size()),
                        SQLITE_STATIC);
    }
  }
  qsizetype n = 0;
  const int colunas = sqlite3_column_count(st);
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++n;
    for (int c = 0; c < colunas; ++c) {
      sqlite3_column_text(st, c);
      bytes += std::size_t(sqlite3_column_bytes(st, c));
    }
    if (primeira) break;  // queryFirstSelect stops at the first row too
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(st);
  const double segundos = std::chrono::duration<double>(SteadyClock::now() - inicio).count();
  sqlite3_close_v2(h);
  if (linhas) *linhas = n;
  return segundos;
}

struct Busca {
  const char* rotulo;
  bool alfa;
  const char* texto;
  const char* filtro;
  // The statement findAllProdutos ends up running for it, for the baseline.
  const char* sql;
  QVariantList args;
};

const QList<Busca>& buscas() {
  static const QList<Busca> lista = {
      {"all products",
       true,
       "",
       "",
       "SELECT DISTINCT * FROM PRODUTOS WHERE 1=1  order by nome",
       {}},
      {"name contains CAFE",
       true,
       "CAFE",
       "",
       "SELECT DISTINCT * FROM PRODUTOS WHERE 1=1 and nome like ? order by nome",
       {"%CAFE%"}},
      {"exact code 12345",
       false,
       "12345",
       "",
       "SELECT DISTINCT * FROM PRODUTOS WHERE 1=1 and cast(codigo as integer) = ? order by nome",
       {qlonglong(12345)}},
      {"promotions",
       true,
       "",
       "P",
       "SELECT DISTINCT * FROM PRODUTOS WHERE 1=1  and desc3 = ? order by nome",
       {"P"}},
  };
  return lista;
}

void BM_ListaProdutos(benchmark::State& state) {
  preparar();
  const Busca& b = buscas().at(int(state.range(0)));
  ProdutosRepositoryImpl repo(nullptr);
  RowTableModel model;
  double tNosso = 0, tCru = 0, maiorPausa = 0, maiorOcioso = 0, cpuJanela = 0;
  qsizetype linhas = 0, linhasCru = 0;
  for (auto _ : state) {
    // The window's thread keeps ticking while the read runs; its longest gap is its pause.
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    double pausa = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
      const qint64 agora = relogio.elapsed();
      pausa = std::max(pausa, double(agora - ultimo));
      ultimo = agora;
    });
    tique.start(2);
    const double cpuInicio = cpuDaThread();
    const auto inicio = SteadyClock::now();
    const RowTable rows = QCoro::waitFor(repo.findAllProdutos(
        QString(), b.alfa, false, QString::fromLatin1(b.texto), QString::fromLatin1(b.filtro)));
    model.setRows(rows);  // what the list does on the window's thread with the answer
    for (int r = 0; r < std::min<qsizetype>(12, rows.size()); ++r)
      benchmark::DoNotOptimize(model.data(model.index(r), RowTableModel::RowRole));
    const double t = std::chrono::duration<double>(SteadyClock::now() - inicio).count();
    cpuJanela += cpuDaThread() - cpuInicio;
    // The same wait with nothing to do: how long this machine keeps the thread away anyway.
    pausa = std::max(pausa, 0.0);
    const double pausaBusca = pausa;
    pausa = 0;
    ultimo = relogio.elapsed();
    QElapsedTimer ocioso;
    ocioso.start();
    while (ocioso.elapsed() < qint64(t * 1000) + 1)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    tique.stop();
    maiorOcioso = std::max(maiorOcioso, pausa);
    maiorPausa = std::max(maiorPausa, pausaBusca);
    linhas = rows.size();
    tNosso += t;
    tCru += lerCru(QString::fromLatin1(b.sql), b.args, &linhasCru);
    state.SetIterationTime(t);
  }
  if (linhas != linhasCru) state.SkipWithError("the baseline read other rows");
  state.counters["rows"] = double(linhas);
  state.counters["raw_ms"] = 1000.0 * tCru / double(state.iterations());
  state.counters["ratio"] = tCru / tNosso;  // list speed / raw read speed
  state.counters["gui_max_pause_ms"] = maiorPausa;
  state.counters["idle_max_pause_ms"] = maiorOcioso;
  state.counters["gui_cpu_ms"] = cpuJanela * 1000 / double(state.iterations());
  state.SetLabel(b.rotulo);
}
BENCHMARK(BM_ListaProdutos)
    ->DenseRange(0, 3)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The detail's database work when it opens: price rows of the negotiations, the purchasing
// alert, the preselected table; then, when adding, the table's minimum.
void BM_DetalheProduto(benchmark::State& state) {
  preparar();
  ProdutosRepositoryImpl repo(nullptr);
  const bool adicionar = state.range(0) == 1;
  double tNosso = 0, tCru = 0;
  int n = 0;
  for (auto _ : state) {
    const QString codigo = QString::number(1 + (n++ * 7919) % kProdutos);
    const auto inicio = SteadyClock::now();
    if (!adicionar) {
      const QList<Row> prazos = QCoro::waitFor(repo.findNegociasByProduto(codigo));
      benchmark::DoNotOptimize(prazos.size());
      const Row alerta = QCoro::waitFor(db().queryFirstSelect(
          QStringLiteral("select valor2 FROM PRODUTO2 WHERE valor1 = ?"), {codigo}));
      benchmark::DoNotOptimize(alerta.size());
      const Row padrao = QCoro::waitFor(repo.buscarNegociacaoPadrao(QStringLiteral("100500")));
      benchmark::DoNotOptimize(padrao.size());
    } else {
      const Row minimo = QCoro::waitFor(repo.buscarPrecoProduto(codigo, QStringLiteral("TAB05")));
      benchmark::DoNotOptimize(minimo.size());
    }
    const double t = std::chrono::duration<double>(SteadyClock::now() - inicio).count();
    tNosso += t;
    state.SetIterationTime(t);
    if (!adicionar) {
      tCru += lerCru(
          QStringLiteral("select p.tbpreco,p.valor,p.custo, p.desc2 st from TABPRECO p inner join "
                         "negocia n on trim(n.nome) = trim(p.tbpreco) where cast(idprod as int) = "
                         "? group by tbpreco"),
          {codigo.toLongLong()});
      tCru += lerCru(QStringLiteral("select valor2 FROM PRODUTO2 WHERE valor1 = ?"), {codigo},
                     nullptr, true);
      tCru += lerCru(QStringLiteral("select nome_negoc as nometabpadrao , dt_lan FROM "
                                    "pedidos_itens WHERE id_pedido = ?  ORDER BY dt_lan DESC"),
                     {QStringLiteral("100500")}, nullptr, true);
    } else {
      tCru += lerCru(
          QStringLiteral("select * FROM TABPRECO WHERE cast(idprod as int) = ? and tbpreco = ?"),
          {codigo.toLongLong(), QStringLiteral("TAB05")}, nullptr, true);
    }
  }
  state.counters["raw_ms"] = 1000.0 * tCru / double(state.iterations());
  state.counters["ratio"] = tCru / tNosso;
  state.SetLabel(adicionar ? "minimum when adding" : "opening (prices, alert, table)");
}
BENCHMARK(BM_DetalheProduto)
    ->DenseRange(0, 1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
