// Order document figures: building the content, laying out and painting the PDF (the part that
// runs on a worker thread), and the whole operation up to the file in Downloads, for orders of
// 30, 300 and 3000 items. The baseline is a one-page PDF with a single line of text, measured in
// the same run: the fixed price of starting a PDF writer with the application font.
//
//   build/bench/bench_pdf [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "model/auth_model.h"
#include "pdf/documento.h"
#include "pdf/orcamento_conteudo.h"
#include "pdf/orcamento_pdf.h"
#include "pdf/pdf_info_update.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

void carregarFonte() {
  const QDir dir(QStringLiteral(VENDRIX_SOURCE_DIR "/assets/fonts/mplus1"));
  QString familia;
  for (const QString& f : dir.entryList({QStringLiteral("*.otf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(dir.filePath(f));
    if (id >= 0) familia = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  if (!familia.isEmpty()) QFont::insertSubstitution(QStringLiteral("mplus1"), familia);
}

QList<QVariantMap> itens(int n) {
  QList<QVariantMap> lista;
  lista.reserve(n);
  for (int i = 0; i < n; ++i)
    lista.append(
        {{"codigo", QString::number(100000 + i).rightJustified(8, '0')},
         {"nome", QStringLiteral("Produto de Limpeza Concentrado São Jorge %1 Litros").arg(i)},
         {"qtde", QString::number(1 + i % 7) + ".5"},
         {"valor", QString::number(3 + i % 50) + ".99"}});
  return lista;
}

const QVariantMap kPedido{{"id", "20240131235959123"},
                          {"datapedido", "2024-01-31 23:59:59.123456"},
                          {"nome", "Supermercado Irmãos Araújo Ltda"},
                          {"ST", "1"}};

OrcamentoConteudo conteudo(int n) {
  QString erro;
  return *OrcamentoConteudo::montar(itens(n), kPedido, QStringLiteral("30/60/90 dias"), 25.5,
                                    QString(), QDateTime::currentDateTime(), &erro);
}

void BM_Baseline(benchmark::State& state) {
  QFont fonte(QStringLiteral("mplus1"));
  fonte.setPointSizeF(8.64);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setResolution(72);
      QPainter painter(&writer);
      painter.setFont(fonte);
      painter.drawText(QPointF(20, 20), QStringLiteral("Razão Social.: Irmãos Araújo"));
    }
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);

void BM_Montar(benchmark::State& state) {
  const QList<QVariantMap> lista = itens(int(state.range(0)));
  for (auto _ : state) {
    QString erro;
    auto c = OrcamentoConteudo::montar(lista, kPedido, QStringLiteral("30 dias"), 25.5, QString(),
                                       QDateTime::currentDateTime(), &erro);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_Montar)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// What runs on the worker thread: layout, painting and the author entry.
void BM_Renderizar(benchmark::State& state) {
  const OrcamentoConteudo c = conteudo(int(state.range(0)));
  qint64 bytes = 0;
  for (auto _ : state) {
    const QByteArray pdf = OrcamentoPdf::renderizar(c);
    const auto comAutor = PdfInfoUpdate::withAuthor(pdf, QStringLiteral("VENDRIX"));
    bytes = comAutor ? comAutor->size() : 0;
    benchmark::DoNotOptimize(comAutor);
  }
  state.counters["kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Renderizar)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// The editor's "Gerar PDF": content, the worker, the file written into Downloads (replacing the
// previous one) and handed to an opener that opens nothing.
void BM_GerarPdf(benchmark::State& state) {
  static QTemporaryDir pasta;
  Paths::setDownloadsOverride(pasta.filePath("Downloads"));
  Paths::setAppDataOverride(pasta.filePath("data"));
  Util::setAUTH(AuthModel{});
  const QList<QVariantMap> lista = itens(int(state.range(0)));
  Documento documento([](const QUrl&) { return true; });
  for (auto _ : state) {
    auto r = QCoro::waitFor(
        documento.generatedPdfTable(false, lista, kPedido, QStringLiteral("30 dias"), 25.5));
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_GerarPdf)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  carregarFonte();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
