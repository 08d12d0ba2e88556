#include "scanner/code_decoder.h"

#include <ZXing/ReadBarcode.h>

#include <QImageReader>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

namespace CodeDecoder {

namespace {

const ZXing::DecodeHints& hints() {
  static const ZXing::DecodeHints h = [] {
    ZXing::DecodeHints d;
    d.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 |
                 ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::UPCA |
                 ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::QRCode);
    d.setTryHarder(true);
    d.setTryRotate(true);  // a code held sideways in front of the camera
    d.setTryDownscale(true);
    return d;
  }();
  return h;
}

std::optional<CodigoLido> ler(const ZXing::ImageView& view) {
  if (view.width() <= 0 || view.height() <= 0) return std::nullopt;
  const ZXing::Result result = ZXing::ReadBarcode(view, hints());
  if (!result.isValid()) return std::nullopt;
  return CodigoLido{QString::fromStdString(result.text()),
                    QString::fromLatin1(ZXing::ToString(result.format()))};
}

// An 8-bit brightness plane: `offset` is where the first pixel's brightness byte is.
std::optional<CodigoLido> lerBrilho(const uchar* bits, int width, int height, int rowStride,
                                    int offset, int pixStride) {
  return ler(ZXing::ImageView(bits + offset, width, height, ZXing::ImageFormat::Lum, rowStride,
                              pixStride));
}

std::optional<CodigoLido> lerRgb(const uchar* bits, int width, int height, int rowStride,
                                 ZXing::ImageFormat format) {
  return ler(ZXing::ImageView(bits, width, height, format, rowStride));
}

// Reads a mapped frame in place when its layout is one ZXing takes directly; nothing (and
// `handled` false) otherwise.
std::optional<CodigoLido> lerMapeado(const QVideoFrame& f, bool* handled) {
  *handled = true;
  const int w = f.width();
  const int h = f.height();
  const uchar* y = f.bits(0);
  const int stride = f.bytesPerLine(0);
  if (!y || stride <= 0) {
    *handled = false;
    return std::nullopt;
  }
  using PF = QVideoFrameFormat::PixelFormat;
  switch (f.pixelFormat()) {
    // Planar and semi-planar YUV: the first plane is the brightness, one byte per pixel.
    case PF::Format_YUV420P:
    case PF::Format_YUV422P:
    case PF::Format_YV12:
    case PF::Format_NV12:
    case PF::Format_NV21:
    case PF::Format_IMC1:
    case PF::Format_IMC2:
    case PF::Format_IMC3:
    case PF::Format_IMC4:
    case PF::Format_Y8:
      return lerBrilho(y, w, h, stride, 0, 1);
    // 16-bit little-endian brightness: the high byte carries the top eight bits.
    case PF::Format_Y16:
    case PF::Format_P010:
    case PF::Format_P016:
      return lerBrilho(y, w, h, stride, 1, 2);
    // Packed 4:2:2: Y at every other byte.
    case PF::Format_UYVY:
      return lerBrilho(y, w, h, stride, 1, 2);
    case PF::Format_YUYV:
      return lerBrilho(y, w, h, stride, 0, 2);
    case PF::Format_AYUV:
    case PF::Format_AYUV_Premultiplied:
      return lerBrilho(y, w, h, stride, 1, 4);
    // Packed RGB, named by byte order in memory, as ZXing's formats are.
    case PF::Format_ARGB8888:
    case PF::Format_ARGB8888_Premultiplied:
    case PF::Format_XRGB8888:
      return lerRgb(y, w, h, stride, ZXing::ImageFormat::XRGB);
    case PF::Format_BGRA8888:
    case PF::Format_BGRA8888_Premultiplied:
    case PF::Format_BGRX8888:
      return lerRgb(y, w, h, stride, ZXing::ImageFormat::BGRX);
    case PF::Format_ABGR8888:
    case PF::Format_XBGR8888:
      return lerRgb(y, w, h, stride, ZXing::ImageFormat::XBGR);
    case PF::Format_RGBA8888:
    case PF::Format_RGBX8888:
      return lerRgb(y, w, h, stride, ZXing::ImageFormat::RGBX);
    case PF::Format_Jpeg:
      // Cameras that send motion JPEG: each frame is a whole JPEG file.
      return decode(QImage::fromData(y, f.mappedBytes(0)));
    default:
      *handled = false;
      return std::nullopt;
  }
}

}  // namespace

std::optional<CodigoLido> decode(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  QImage gray;
  if (image.hasAlphaChannel()) {
    // A code printed on a transparent background: its empty parts are white on paper, and they
    // would come out black if the alpha were just dropped.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    gray = flat.convertToFormat(QImage::Format_Grayscale8);
  } else {
    gray = image.convertToFormat(QImage::Format_Grayscale8);
  }
  return ler(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(),
                              ZXing::ImageFormat::Lum, int(gray.bytesPerLine())));
}

FileResult decodeFile(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return {true, decode(image)};
}

std::optional<CodigoLido> decodeFrame(const QVideoFrame& frame) {
  if (!frame.isValid()) return std::nullopt;
  QVideoFrame f(frame);
  if (f.map(QVideoFrame::ReadOnly)) {
    bool handled = false;
    std::optional<CodigoLido> out = lerMapeado(f, &handled);
    f.unmap();
    if (handled) return out;
  }
  // Any other layout (or a frame that lives on the graphics card): Qt's own conversion.
  return decode(frame.toImage());
}

}  // namespace CodeDecoder
