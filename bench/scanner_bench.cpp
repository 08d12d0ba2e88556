// Scanner figures: decoding one camera frame (NV12, as webcams send) read in place from its
// brightness plane, against Qt's conversion of the whole frame to RGB followed by decoding the
// image (the baseline). The time of one decode bounds how often the scanner can look at a frame.
//
//   build/bench/bench_scanner [--benchmark_filter=...]
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>

#include "scanner/code_decoder.h"

namespace {

// A scene of `size` with a code drawn by ZXing's writer in the middle.
QImage cena(ZXing::BarcodeFormat format, const std::string& text, QSize size) {
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(
      text, size.width() / 3, size.height() / 4);
  QImage code(bits.width(), bits.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < bits.height(); ++y)
    for (int x = 0; x < bits.width(); ++x) code.scanLine(y)[x] = bits.get(x, y) ? 0 : 255;
  QImage out(size, QImage::Format_RGB32);
  out.fill(QColor(190, 190, 190));
  QPainter p(&out);
  p.drawImage((size.width() - code.width()) / 2, (size.height() - code.height()) / 2, code);
  return out;
}

QVideoFrame nv12(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_NV12));
  frame.map(QVideoFrame::WriteOnly);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y),
                size_t(image.width()));
  std::memset(frame.bits(1), 128, size_t(frame.mappedBytes(1)));
  frame.unmap();
  return frame;
}

const QSize kSizes[] = {{640, 480}, {1280, 720}};

void args(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 2; ++i)
    for (int code = 0; code < 3; ++code) b->Args({i, code});
}

// Code 0: a QR code, 1: an EAN-13, 2: nothing (the usual frame while the code is being aimed at,
// and the slowest: every search runs to its end).
QVideoFrame quadro(const benchmark::State& state) {
  const QSize size = kSizes[state.range(0)];
  switch (state.range(1)) {
    case 0:
      return nv12(cena(ZXing::BarcodeFormat::QRCode, "00123", size));
    case 1:
      return nv12(cena(ZXing::BarcodeFormat::EAN13, "7891234567895", size));
    default: {
      QImage empty(size, QImage::Format_RGB32);
      empty.fill(QColor(190, 190, 190));
      QPainter p(&empty);
      p.setPen(Qt::black);
      for (int x = 0; x < size.width(); x += 37) p.drawLine(x, 0, size.width() - x, size.height());
      return nv12(empty);
    }
  }
}

const char* rotulo(const benchmark::State& state) {
  static const char* const names[] = {"QR", "EAN-13", "sem codigo"};
  return names[state.range(1)];
}

void BM_FrameInPlace(benchmark::State& state) {
  const QVideoFrame frame = quadro(state);
  for (auto _ : state) {
    auto code = CodeDecoder::decodeFrame(frame);
    if (bool(code) != (state.range(1) != 2)) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(code);
  }
  state.SetLabel(rotulo(state));
}
BENCHMARK(BM_FrameInPlace)->Apply(args)->Unit(benchmark::kMillisecond);

void BM_FrameConvertedBaseline(benchmark::State& state) {
  const QVideoFrame frame = quadro(state);
  for (auto _ : state) {
    auto code = CodeDecoder::decode(frame.toImage());
    if (bool(code) != (state.range(1) != 2)) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(code);
  }
  state.SetLabel(rotulo(state));
}
BENCHMARK(BM_FrameConvertedBaseline)->Apply(args)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
