#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>

// Pictures of codes for the scanner's tests, drawn by programs that share nothing with the
// decoder: qrencode for QR codes, zint for the linear symbologies.
namespace CodeImages {

// Runs `program` with `args` + "-o <path>"; answers `path`.
inline QString draw(const QString& program, QStringList args, const QString& path) {
  args << QStringLiteral("-o") << path;
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString() << " did not run";
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  return path;
}

// A QR code of `text` (UTF-8) at 4 pixels a module; `extra` goes to qrencode first.
inline QString qr(const QString& text, const QString& path, QStringList extra = {}) {
  return draw(QStringLiteral("qrencode"),
              extra << QStringLiteral("-s") << QStringLiteral("4") << text, path);
}

// A linear code: `type` is zint's name of the symbology ("EANX", "CODE128", "UPCA", "UPCE").
inline QString barcode(const QString& type, const QString& data, const QString& path) {
  return draw(QStringLiteral("zint"), {QStringLiteral("-b"), type, QStringLiteral("-d"), data},
              path);
}

// A camera-sized picture (640 by 480, light grey) with the image file at `path` in the middle.
inline QImage scene(const QString& path) {
  QImage out(640, 480, QImage::Format_RGB32);
  out.fill(QColor(200, 200, 200));
  const QImage code(path);
  QPainter p(&out);
  p.drawImage((out.width() - code.width()) / 2, (out.height() - code.height()) / 2, code);
  return out;
}

// A frame of `format` holding `source`, laid out as a camera driver would: BGRA8888, XRGB8888,
// NV12, YUV420P or UYVY (brightness from the picture, colour planes neutral).
inline QVideoFrame frame(const QImage& source, QVideoFrameFormat::PixelFormat format) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(image.size(), format));
  if (!frame.map(QVideoFrame::WriteOnly)) {
    ADD_FAILURE() << "cannot map a new frame";
    return {};
  }
  const int w = image.width();
  const int h = image.height();
  auto gray = [&](int x, int y) { return uchar(qGray(image.pixel(x, y))); };
  using PF = QVideoFrameFormat::PixelFormat;
  switch (format) {
    case PF::Format_BGRA8888:
    case PF::Format_XRGB8888:
      for (int y = 0; y < h; ++y) {
        uchar* line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < w; ++x) {
          const QRgb c = image.pixel(x, y);
          const uchar bgra[4] = {uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c)), 255};
          for (int i = 0; i < 4; ++i)
            line[x * 4 + i] = format == PF::Format_BGRA8888 ? bgra[i] : bgra[3 - i];
        }
      }
      break;
    case PF::Format_NV12:
    case PF::Format_YUV420P:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.bits(0)[y * frame.bytesPerLine(0) + x] = gray(x, y);
      for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
      break;
    case PF::Format_UYVY:
      for (int y = 0; y < h; ++y) {
        uchar* line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < w; ++x) {
          line[x * 2] = 128;
          line[x * 2 + 1] = gray(x, y);
        }
      }
      break;
    default:
      ADD_FAILURE() << "no writer for this layout";
  }
  frame.unmap();
  return frame;
}

}  // namespace CodeImages
