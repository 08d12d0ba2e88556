#include "scanner/code_decoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>

#include "scanner/frame_decoder.h"
#include "support/code_images.h"

namespace {

class DecodificadorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString qr(const QString& text, const QString& name = "qr.png", QStringList extra = {}) {
    return CodeImages::qr(text, dir_.filePath(name), extra);
  }
  QString zint(const QString& type, const QString& data, const QString& name) {
    return CodeImages::barcode(type, data, dir_.filePath(name));
  }

  QTemporaryDir dir_;
};

using CodeImages::frame;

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
    const CodeDecoder::FileResult r = CodeDecoder::decodeFile(path);
    EXPECT_TRUE(r.imageRead);
    ASSERT_TRUE(r.codigo);
    EXPECT_EQ(r.codigo->texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(r.codigo->formato, QString::fromLatin1(c.formato));
  }
}

TEST_F(DecodificadorTest, PicturesWithoutACodeOrNotPicturesAtAll) {
  // Transparent black around black modules: dropping the alpha would leave a black square.
  const auto transparent =
      CodeDecoder::decodeFile(qr("00123", "transparent.png", {"--background=00000000"}));
  ASSERT_TRUE(transparent.codigo);
  EXPECT_EQ(transparent.codigo->texto, "00123");

  QImage blank(300, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const QString blankPath = dir_.filePath("blank.png");
  ASSERT_TRUE(blank.save(blankPath));
  const auto empty = CodeDecoder::decodeFile(blankPath);
  EXPECT_TRUE(empty.imageRead);
  EXPECT_FALSE(empty.codigo);

  QFile text(dir_.filePath("notes.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  EXPECT_FALSE(CodeDecoder::decodeFile(text.fileName()).imageRead);
  EXPECT_FALSE(CodeDecoder::decodeFile(dir_.filePath("missing.png")).imageRead);
}

TEST_F(DecodificadorTest, CameraFramesInTheUsualLayoutsAreRead) {
  // Camera-sized pictures: the code in the middle of a larger grey scene.
  const QImage qrScene = CodeImages::scene(qr("https://vendrix.test/p/00123", "frame_qr.png"));
  const QImage eanScene = CodeImages::scene(zint("EANX", "789123456789", "frame_ean.png"));
  using PF = QVideoFrameFormat::PixelFormat;
  for (PF format : {PF::Format_NV12, PF::Format_YUV420P, PF::Format_UYVY, PF::Format_BGRA8888,
                    PF::Format_XRGB8888}) {
    SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
    const auto qrCode = CodeDecoder::decodeFrame(frame(qrScene, format));
    ASSERT_TRUE(qrCode);
    EXPECT_EQ(qrCode->texto, "https://vendrix.test/p/00123");
    const auto ean = CodeDecoder::decodeFrame(frame(eanScene, format));
    ASSERT_TRUE(ean);
    EXPECT_EQ(ean->texto, "7891234567895");
  }
  QImage grey(640, 480, QImage::Format_RGB32);
  grey.fill(QColor(200, 200, 200));
  EXPECT_FALSE(CodeDecoder::decodeFrame(frame(grey, PF::Format_NV12)));
  EXPECT_FALSE(CodeDecoder::decodeFrame(QVideoFrame()));
}

TEST_F(DecodificadorTest, FrameDecoderWorksOffThreadOneFrameAtATime) {
  QImage scene(640, 480, QImage::Format_RGB32);
  scene.fill(Qt::white);
  {
    QPainter p(&scene);
    p.drawImage(200, 150, QImage(qr("00123", "decoder.png")).scaled(240, 240));
  }
  const QVideoFrame quadro = frame(scene, QVideoFrameFormat::Format_NV12);
  FrameDecoder decoder;
  decoder.setMinInterval(60'000);
  QSignalSpy decoded(&decoder, &FrameDecoder::decoded);
  EXPECT_TRUE(decoder.submit(quadro));
  EXPECT_FALSE(decoder.submit(quadro));  // one is running: dropped, not queued
  ASSERT_TRUE(decoded.wait(10000));
  EXPECT_EQ(decoded.first().first().value<CodigoLido>().texto, "00123");
  EXPECT_FALSE(decoder.submit(quadro));  // too soon after the last one
  decoder.setMinInterval(0);
  EXPECT_TRUE(decoder.submit(quadro));
  ASSERT_TRUE(decoded.wait(10000));
  EXPECT_EQ(decoded.size(), 2);
}

}  // namespace
