#include "scanner/decodificador_codigo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "scanner/frame_decoder.h"

// The codes are drawn by programs that share nothing with the decoder: qrencode for QR codes,
// zint for the linear symbologies.
namespace {

class DecodificadorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // Runs `program` to make `name` in the temporary folder; answers its path.
  QString desenhar(const QString& program, QStringList args, const QString& name) {
    const QString path = dir_.filePath(name);
    args << QStringLiteral("-o") << path;
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    return path;
  }
  QString qr(const QString& text, const QString& name = "qr.png", QStringList extra = {}) {
    return desenhar("qrencode",
                    extra << "-s"
                          << "4" << text,
                    name);
  }
  QString zint(const QString& type, const QString& data, const QString& name) {
    return desenhar("zint", {"-b", type, "-d", data}, name);
  }

  QTemporaryDir dir_;
};

// A frame of `format` with the picture of `image`, laid out as a camera driver would.
QVideoFrame quadro(const QImage& source, QVideoFrameFormat::PixelFormat format) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(image.size(), format));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  const int w = image.width();
  const int h = image.height();
  auto gray = [&](int x, int y) { return uchar(qGray(image.pixel(x, y))); };
  using PF = QVideoFrameFormat::PixelFormat;
  switch (format) {
    case PF::Format_BGRA8888:
    case PF::Format_XRGB8888: {
      for (int y = 0; y < h; ++y) {
        uchar* line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < w; ++x) {
          const QRgb c = image.pixel(x, y);
          const uchar px[4] = {uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c)), 255};
          for (int i = 0; i < 4; ++i)
            line[x * 4 + i] = format == PF::Format_BGRA8888 ? px[i] : px[3 - i];
        }
      }
      break;
    }
    case PF::Format_NV12:
    case PF::Format_YUV420P:
      // Brightness first; the colour planes carry no colour.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.bits(0)[y * frame.bytesPerLine(0) + x] = gray(x, y);
      for (int plane = 1; plane < frame.planeCount(); ++plane)
        memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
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

TEST_F(DecodificadorTest, ImageFilesOfEachSymbologyAreRead) {
  const struct {
    const char* type;  // zint's name, or "QR"
    const char* data;
    const char* texto;
    const char* formato;
  } cases[] = {
      {"QR", "Café com ação 00123", "Café com ação 00123", "QRCode"},
      {"EANX", "789123456789", "7891234567895", "EAN-13"},
      {"EANX", "9638507", "96385074", "EAN-8"},
      {"CODE128", "VDX-00123/ab", "VDX-00123/ab", "Code128"},
      {"UPCA", "03600029145", "036000291452", "UPC-A"},
      {"UPCE", "0123456", "01234565", "UPC-E"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formato);
    const QString name = QStringLiteral("code%1.png").arg(++n);
    const QString path = QLatin1String(c.type) == u"QR"
                             ? qr(QString::fromUtf8(c.data), name)
                             : zint(QString::fromLatin1(c.type), QString::fromUtf8(c.data), name);
    const DecodificadorCodigo::LeituraArquivo r = DecodificadorCodigo::decodificarArquivo(path);
    EXPECT_TRUE(r.imagemLida);
    ASSERT_TRUE(r.codigo);
    EXPECT_EQ(r.codigo->texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(r.codigo->formato, QString::fromLatin1(c.formato));
  }
}

TEST_F(DecodificadorTest, PicturesWithoutACodeOrNotPicturesAtAll) {
  // Transparent black around black modules: dropping the alpha would leave a black square.
  const auto transparent = DecodificadorCodigo::decodificarArquivo(
      qr("00123", "transparent.png", {"--background=00000000"}));
  ASSERT_TRUE(transparent.codigo);
  EXPECT_EQ(transparent.codigo->texto, "00123");

  QImage blank(300, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const QString blankPath = dir_.filePath("blank.png");
  ASSERT_TRUE(blank.save(blankPath));
  const auto empty = DecodificadorCodigo::decodificarArquivo(blankPath);
  EXPECT_TRUE(empty.imagemLida);
  EXPECT_FALSE(empty.codigo);

  QFile text(dir_.filePath("notes.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  EXPECT_FALSE(DecodificadorCodigo::decodificarArquivo(text.fileName()).imagemLida);
  EXPECT_FALSE(DecodificadorCodigo::decodificarArquivo(dir_.filePath("missing.png")).imagemLida);
}

TEST_F(DecodificadorTest, CameraFramesInTheUsualLayoutsAreRead) {
  // Camera-sized pictures: the code in the middle of a larger grey scene.
  auto cena = [](const QString& path) {
    QImage scene(640, 480, QImage::Format_RGB32);
    scene.fill(QColor(200, 200, 200));
    const QImage code(path);
    QPainter p(&scene);
    p.drawImage((640 - code.width()) / 2, (480 - code.height()) / 2, code);
    return scene;
  };
  const QImage qrScene = cena(qr("https://vendrix.test/p/00123", "frame_qr.png"));
  const QImage eanScene = cena(zint("EANX", "789123456789", "frame_ean.png"));
  using PF = QVideoFrameFormat::PixelFormat;
  for (PF format : {PF::Format_NV12, PF::Format_YUV420P, PF::Format_UYVY, PF::Format_BGRA8888,
                    PF::Format_XRGB8888}) {
    SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
    const auto qrCode = DecodificadorCodigo::decodificarQuadro(quadro(qrScene, format));
    ASSERT_TRUE(qrCode);
    EXPECT_EQ(qrCode->texto, "https://vendrix.test/p/00123");
    const auto ean = DecodificadorCodigo::decodificarQuadro(quadro(eanScene, format));
    ASSERT_TRUE(ean);
    EXPECT_EQ(ean->texto, "7891234567895");
  }
  QImage grey(640, 480, QImage::Format_RGB32);
  grey.fill(QColor(200, 200, 200));
  EXPECT_FALSE(DecodificadorCodigo::decodificarQuadro(quadro(grey, PF::Format_NV12)));
  EXPECT_FALSE(DecodificadorCodigo::decodificarQuadro(QVideoFrame()));
}

TEST_F(DecodificadorTest, FrameDecoderWorksOffThreadOneFrameAtATime) {
  QImage scene(640, 480, QImage::Format_RGB32);
  scene.fill(Qt::white);
  {
    QPainter p(&scene);
    p.drawImage(200, 150, QImage(qr("00123", "decoder.png")).scaled(240, 240));
  }
  const QVideoFrame frame = quadro(scene, QVideoFrameFormat::Format_NV12);
  FrameDecoder decoder;
  decoder.setMinInterval(60'000);
  QSignalSpy decoded(&decoder, &FrameDecoder::decoded);
  EXPECT_TRUE(decoder.submit(frame));
  EXPECT_FALSE(decoder.submit(frame));  // one is running: dropped, not queued
  ASSERT_TRUE(decoded.wait(10000));
  EXPECT_EQ(decoded.first().first().value<CodigoLido>().texto, "00123");
  EXPECT_FALSE(decoder.submit(frame));  // too soon after the last one
  decoder.setMinInterval(0);
  EXPECT_TRUE(decoder.submit(frame));
  ASSERT_TRUE(decoded.wait(10000));
  EXPECT_EQ(decoded.size(), 2);
}

}  // namespace
