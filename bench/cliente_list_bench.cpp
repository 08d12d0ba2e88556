// The customer list with a hundred thousand customers, measured against a plain SQLite read of
// the same rows in the same run:
//   - opening the screen: from the push of "/cliente" to the first paint of the list with rows;
//   - a search: from the search (after the box's quiet period) to the first paint of its rows;
//   - the longest stall of the window's event loop while opening, searching and scrolling
//     (a 2 ms timer's largest gap between two ticks);
//   - the longest frame while scrolling the list page by page and jumping to its end;
//   - resident memory with the list loaded (VmRSS, and the peak VmHWM);
//   - the window thread's processor time for each of its steps (BM_ClienteListWindowCpu).
// The screen's own minimum loader time (200 ms) is part of the opening and search figures; the
// "pipeline" figures leave it out (time past max(200 ms, the raw read)).
//
//   build/bench/bench_cliente_list            (offscreen unless QT_QPA_PLATFORM says otherwise)
//   xvfb-run -a build/bench/bench_cliente_list   with QT_QPA_PLATFORM=xcb for the X11 path
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "framework/navigator.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "model/auth_model.h"
#include "pages/clientes/cliente_detail_router.h"
#include "pages/clientes/cliente_page.h"
#include "pages/clientes/cliente_router.h"
#include "state/row_table_model.h"
#include "theme/assets.h"
#include "theme/text_styles.h"
#include "theme/theme_config.h"
#include "util/paths.h"
#include "local/sessao.h"
#include "widgets/row_list_view.h"

namespace {

constexpr int kClientes = 100000;

QTemporaryDir& pasta() {
  static QTemporaryDir dir;
  return dir;
}

double ms(qint64 ns) {
  return double(ns) / 1e6;
}

// Resident memory of this process, in MB ("VmRSS" or "VmHWM" of /proc/self/status).
double memoria(const char* campo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& linha : f.readAll().split('\n')) {
    if (linha.startsWith(campo)) {
      const QByteArray kb = linha.mid(int(qstrlen(campo)) + 1).trimmed().split(' ').value(0);
      return kb.toDouble() / 1024.0;
    }
  }
  return -1;
}

// A hundred thousand customers shaped like the company's: 17 text columns, names, addresses,
// documents of 11 or 14 digits. Written straight on the C API, so that the fill leaves nothing
// behind in this process's memory or in the database thread's.
void preencher(const QString& caminho) {
  static const char* const tipos[] = {"MERCADO",  "SUPERMERCADO", "FARMACIA", "PADARIA",
                                      "ATACADAO", "CONVENIENCIA", "BAR",      "RESTAURANTE"};
  static const char* const nomes[] = {"SAO JOAO",    "BOA VISTA", "SANTA LUZIA", "DO VALE",
                                      "TRES MARIAS", "PRIMAVERA", "SILVA",       "IPE AMARELO"};
  sqlite3* h = nullptr;
  sqlite3_open_v2(QFile::encodeName(caminho).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO CLIENTES (cpf_cnpj, nome, endereco, valor, \"desc\", bairro, "
                     "CIDADE, UF, CEP, DESC00, ULTCOMP, VLRPENDENTE, STATUS, DESCRICAO, DESC01, "
                     "IE, CODCLI) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                     -1, &st, nullptr);
  for (int i = 0; i < kClientes; ++i) {
    const bool pessoa = i % 5 == 0;
    const QStringList valores = {
        QStringLiteral("%1").arg(qint64(10000000000LL + qint64(i) * 7919LL % 89999999999LL),
                                 pessoa ? 11 : 14, 10, QChar('0')),
        QStringLiteral("%1 %2 %3 LTDA").arg(tipos[i % 8], nomes[(i / 8) % 8]).arg(i),
        QStringLiteral("RUA DAS FLORES, %1").arg(i % 2000),
        "2500.00",
        QString(),
        "CENTRO",
        "RECIFE",
        "PE",
        "50000000",
        QString(),
        "01012026",
        QString::number(i % 7 * 150.5, 'f', 2),
        i % 17 == 3 ? "B" : "A",
        pessoa ? "VAREJO" : "ATACADO",
        "0",
        pessoa ? "ISENTO" : "123456789012",
        QString::number(i + 1)};
    for (int c = 0; c < valores.size(); ++c) {
      if (valores[c].isNull()) {
        sqlite3_bind_null(st, c + 1);
      } else {
        const QByteArray utf8 = valores[c].toUtf8();
        sqlite3_bind_text(st, c + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      }
    }
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(h);
}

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
  Paths::documents();
  QCoro::waitFor(DatabaseHelper::instance().database());
  preencher(DatabaseHelper::instance().caminhoBase());
  Assets::setRoot(QStringLiteral(VENDRIX_SOURCE_DIR "/assets"));
  TextStyles::loadFonts(Assets::root());
  ThemeConfig::apply(*qApp);
  QApplication::setFont(TextStyles::textRegular(14));
}

// The baseline: the list's statement on its own connection, straight on the C API, every value
// of every row read as UTF-8 text.
double leituraCrua(const QString& texto, qsizetype* linhas) {
  sqlite3* h = nullptr;
  const QByteArray caminho = QFile::encodeName(DatabaseHelper::instance().caminhoBase());
  sqlite3_open_v2(caminho.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  QElapsedTimer t;
  t.start();
  const char* sql =
      texto.isEmpty()
          ? "SELECT DISTINCT * FROM clientes WHERE 1=1  "
          : "SELECT DISTINCT * FROM clientes WHERE 1=1 and (CODCLI like ? or nome like ? or "
            "cpf_cnpj like ?) ";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  const QByteArray padrao = ('%' + texto + '%').toUtf8();
  if (!texto.isEmpty())
    for (int i = 1; i <= 3; ++i) sqlite3_bind_text(st, i, padrao.constData(), -1, SQLITE_STATIC);
  const int colunas = sqlite3_column_count(st);
  qsizetype n = 0;
  size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < colunas; ++c) {
      const unsigned char* v = sqlite3_column_text(st, c);
      bytes += size_t(sqlite3_column_bytes(st, c)) + (v ? v[0] : 0);
    }
    ++n;
  }
  sqlite3_finalize(st);
  const double tempo = ms(t.nsecsElapsed());
  sqlite3_close_v2(h);
  benchmark::DoNotOptimize(bytes);
  if (linhas) *linhas = n;
  return tempo;
}

// The longest gap between two ticks of a 2 ms timer on the window's thread.
class Vigia {
 public:
  Vigia() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 agora = relogio_.nsecsElapsed();
      if (agora - ultimo_ > maior_) {
        maior_ = agora - ultimo_;
        fimMaior_ = agora;
      }
      ultimo_ = agora;
    });
  }
  void iniciar() {
    relogio_.start();
    ultimo_ = 0;
    maior_ = 0;
    timer_.start();
  }
  double parar() {
    timer_.stop();
    return ms(maior_);
  }

 private:
  QTimer timer_;
  QElapsedTimer relogio_;
  qint64 ultimo_ = 0;
  qint64 maior_ = 0;

 public:
  qint64 fimMaior_ = 0;
};

// Notes when the list's viewport is painted with at least one row of the expected count.
class Pintura : public QObject {
 public:
  Pintura(RowListView* lista, QElapsedTimer* relogio) : lista_(lista), relogio_(relogio) {
    lista_->viewport()->installEventFilter(this);
  }
  void esperar(int linhas) {
    esperadas_ = linhas;
    quando_ = -1;
  }
  bool pintou() const { return quando_ >= 0; }
  qint64 quando() const { return quando_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && quando_ < 0 && esperadas_ >= 0 &&
        lista_->model()->rowCount() == esperadas_) {
      // The paint runs right after this filter; the frame is on screen once it returns.
      QTimer::singleShot(0, this, [this] {
        if (quando_ < 0) quando_ = relogio_->nsecsElapsed();
      });
    }
    return false;
  }

 private:
  RowListView* lista_;
  QElapsedTimer* relogio_;
  int esperadas_ = -1;
  qint64 quando_ = -1;
};

// Runs the event loop until `pronto`, sleeping between events (a busy loop here would take the
// processor from the database thread and slow what is measured).
bool esperarAte(const std::function<bool()>& pronto, int limiteMs = 20000) {
  QElapsedTimer t;
  t.start();
  QTimer despertador;
  despertador.start(50);
  while (!pronto()) {
    if (t.elapsed() > limiteMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

struct Janela {
  std::unique_ptr<QWidget> janela = std::make_unique<QWidget>();
  Navigator* nav = nullptr;
  Janela() {
    janela->resize(1280, 720);
    auto* layout = new QVBoxLayout(janela.get());
    layout->setContentsMargins(0, 0, 0, 0);
    nav = new Navigator(nullptr, janela.get());
    nav->setTransitionMs(0);
    layout->addWidget(nav);
    nav->setRoutes({{"/base", [](const RouteContext&) { return new QWidget; }},
                    {"/cliente", &ClienteRouter::page},
                    {"/cliente/detail", &ClienteDetailRouter::page}});
    nav->push("/base");
    janela->show();
    esperarAte([this] { return janela->isVisible(); });
    QCoreApplication::processEvents();
  }
};

double mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One opening, three searches and the scrolling per iteration; each figure is paired with the
// raw read of the same rows taken just before it, so that a busy machine slows both alike. The
// ratios are the medians over the iterations. Each iteration also prints its figures.
void BM_ClienteList(benchmark::State& state) {
  abrirSessao();
  const QStringList buscas = {QStringLiteral("silva"), QStringLiteral("4242"), QString()};
  std::vector<double> crua, abrir, razaoAbrir, sobraAbrir, buscaCrua, busca, razaoBusca, sobraBusca;
  double maiorTravada = 0, maiorQuadro = 0, rss = 0;
  qsizetype linhas = 0;
  for (auto _ : state) {
    crua.push_back(leituraCrua(QString(), &linhas));

    Janela j;
    Vigia vigia;
    vigia.iniciar();
    QElapsedTimer relogio;
    relogio.start();
    j.nav->push("/cliente", false);
    auto* page = qobject_cast<ClientePage*>(j.nav->currentPage());
    const double construida = ms(relogio.nsecsElapsed());
    double carregada = -1;
    QObject::connect(&page->controller(), &ControllerBase::stateChanged, [&] {
      if (page->controller().state().status == ClienteStateStatus::loaded && carregada < 0)
        carregada = ms(relogio.nsecsElapsed());
    });
    Pintura pintura(page->lista(), &relogio);
    pintura.esperar(int(linhas));
    if (!esperarAte([&] { return pintura.pintou(); })) state.SkipWithError("a lista não abriu");
    abrir.push_back(ms(pintura.quando()));
    razaoAbrir.push_back(abrir.back() / crua.back());
    sobraAbrir.push_back(abrir.back() -
                         std::max(double(ClienteController::kEsperaMs), crua.back()));
    esperarAte([&] { return !page->loaderOpen(); });
    double travada = vigia.parar();
    std::fprintf(stderr,
                 "abertura: tela montada %.1f ms, linhas publicadas %.1f ms, pintadas %.1f ms; "
                 "leitura crua %.1f ms (razão %.2f); maior travada %.1f ms aos %.1f ms\n",
                 construida, carregada, abrir.back(), crua.back(), razaoAbrir.back(), travada,
                 ms(vigia.fimMaior_));
    maiorTravada = std::max(maiorTravada, travada);
    rss = std::max(rss, memoria("VmRSS:"));

    // Searches, as the box's pipeline starts them once its quiet period is over.
    for (const QString& texto : buscas) {
      qsizetype m = 0;
      buscaCrua.push_back(leituraCrua(texto, &m));
      vigia.iniciar();
      relogio.restart();
      pintura.esperar(int(m));
      page->controller().findAllClientes(texto);
      if (!esperarAte([&] { return pintura.pintou(); })) state.SkipWithError("busca sem linhas");
      busca.push_back(ms(pintura.quando()));
      razaoBusca.push_back(busca.back() / buscaCrua.back());
      sobraBusca.push_back(busca.back() -
                           std::max(double(ClienteController::kEsperaMs), buscaCrua.back()));
      esperarAte([&] { return !page->loaderOpen(); });
      travada = vigia.parar();
      std::fprintf(stderr,
                   "busca \"%s\" (%d linhas): pintadas %.1f ms; leitura crua %.1f ms; maior "
                   "travada %.1f ms aos %.1f ms\n",
                   qPrintable(texto), int(m), busca.back(), buscaCrua.back(), travada,
                   ms(vigia.fimMaior_));
      maiorTravada = std::max(maiorTravada, travada);
    }

    // Scrolling: a third of a screen at a time through the first rows, then a jump to the end.
    vigia.iniciar();
    QScrollBar* barra = page->lista()->verticalScrollBar();
    auto quadro = [&](int valor) {
      QElapsedTimer q;
      q.start();
      barra->setValue(valor);
      page->lista()->viewport()->repaint();
      maiorQuadro = std::max(maiorQuadro, ms(q.nsecsElapsed()));
      QCoreApplication::processEvents();
    };
    for (int passo = 0; passo < 200; ++passo)
      quadro(barra->value() + page->lista()->viewport()->height() / 3);
    quadro(barra->maximum() / 2);
    quadro(barra->maximum());
    travada = vigia.parar();
    std::fprintf(stderr, "rolagem: maior quadro %.1f ms, maior travada %.1f ms\n", maiorQuadro,
                 travada);
    maiorTravada = std::max(maiorTravada, travada);
    rss = std::max(rss, memoria("VmRSS:"));
    state.SetIterationTime(abrir.back() / 1000.0);
  }
  state.counters["rows"] = double(linhas);
  state.counters["raw_read_ms"] = mediana(crua);
  state.counters["open_first_rows_ms"] = mediana(abrir);
  state.counters["open_ratio"] = mediana(razaoAbrir);  // goal <= 1.5
  state.counters["open_beyond_raw_or_200ms"] = mediana(sobraAbrir);
  state.counters["search_raw_ms"] = mediana(buscaCrua);
  state.counters["search_first_rows_ms"] = mediana(busca);
  state.counters["search_ratio"] = mediana(razaoBusca);
  state.counters["search_beyond_raw_or_200ms"] = mediana(sobraBusca);
  state.counters["max_stall_ms"] = maiorTravada;  // goal <= 50
  state.counters["max_scroll_frame_ms"] = maiorQuadro;
  state.counters["rss_mb"] = rss;  // goal < 200
  state.counters["peak_rss_mb"] = memoria("VmHWM:");
}
BENCHMARK(BM_ClienteList)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window's own work in each step, as processor time of its thread: unlike the stalls above,
// this does not grow when other programs take the processor.
double cpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_ClienteListWindowCpu(benchmark::State& state) {
  abrirSessao();
  const QString sql = QStringLiteral("SELECT DISTINCT * FROM clientes WHERE 1=1  ");
  const RowTable rows = QCoro::waitFor(DatabaseHelper::instance().queryTable(sql));
  double montar = 0, linhas = 0, comparar = 0, loader = 0;
  for (auto _ : state) {
    Janela j;
    double c = cpuMs();
    j.nav->push("/cliente", false);
    montar = std::max(montar, cpuMs() - c);
    auto* page = qobject_cast<ClientePage*>(j.nav->currentPage());
    esperarAte([&] {
      return page->controller().state().status == ClienteStateStatus::loaded && !page->loaderOpen();
    });
    page->modelo()->setRows(RowTable());
    QCoreApplication::processEvents();
    // A hundred thousand rows replace the list: model reset, layout and the frame.
    c = cpuMs();
    page->modelo()->setRows(rows);
    page->lista()->viewport()->repaint();
    QCoreApplication::processEvents();
    linhas = std::max(linhas, cpuMs() - c);
    // The same rows read again: the state's equality compares them all.
    const RowTable outra = QCoro::waitFor(DatabaseHelper::instance().queryTable(sql));
    c = cpuMs();
    const bool iguais = outra == rows;
    comparar = std::max(comparar, cpuMs() - c);
    if (!iguais) state.SkipWithError("as mesmas linhas deviam ser iguais");
    c = cpuMs();
    page->showLoader();
    QCoreApplication::processEvents();
    page->hideLoader();
    QCoreApplication::processEvents();
    loader = std::max(loader, cpuMs() - c);
  }
  state.counters["build_page_cpu_ms"] = montar;
  state.counters["show_100k_rows_cpu_ms"] = linhas;
  state.counters["compare_100k_rows_cpu_ms"] = comparar;
  state.counters["loader_show_hide_cpu_ms"] = loader;
}
BENCHMARK(BM_ClienteListWindowCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
