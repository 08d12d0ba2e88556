#include "widgets/scanner/scanner_screen.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVideoSink>
#include <memory>

#include "support/code_images.h"
#include "support/ui_fixture.h"
#include "widgets/scanner/viewfinder_widget.h"

namespace {

// A window with a search box, standing for the product list that opens the scanner.
class ScannerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareUi();
    ASSERT_TRUE(dir_.isValid());
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 640);
    auto* layout = new QVBoxLayout(window_.get());
    busca_ = new QLineEdit(window_.get());
    busca_->setObjectName("busca");
    layout->addWidget(busca_);
    window_->show();
    busca_->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // A scanner on a machine without a camera, whatever this one has.
  ScannerScreen* abrirSemCamera() { return new ScannerScreen(window_.get(), QCameraDevice()); }
  ScannerScreen* aberto() const { return window_->findChild<ScannerScreen*>("scanner_screen"); }
  template <typename T>
  T* peca(const char* name) const {
    auto* screen = aberto();
    return screen ? screen->findChild<T*>(name) : nullptr;
  }
  QString mensagem() const {
    auto* label = peca<QLabel>("scanner_mensagem");
    return label && label->isVisible() ? label->text() : QString();
  }

  QTemporaryDir dir_;
  std::unique_ptr<QWidget> window_;
  QLineEdit* busca_ = nullptr;
};

TEST_F(ScannerScreenTest, WithoutACameraItSaysSoAndReadsAnImageFile) {
  ScannerScreen* screen = abrirSemCamera();
  QSignalSpy answered(screen, &ScannerScreen::concluido);
  EXPECT_EQ(screen->geometry(), window_->rect());  // over the whole window, not a window of its own
  EXPECT_FALSE(screen->isWindow());
  EXPECT_FALSE(screen->temCamera());
  EXPECT_TRUE(mensagem().startsWith("Nenhuma câmera foi encontrada neste computador."));
  EXPECT_TRUE(mensagem().contains("Abrir imagem"));
  EXPECT_FALSE(peca<QPushButton>("scanner_flash")->isVisible());
  EXPECT_FALSE(peca<ViewfinderWidget>("scanner_viewfinder")->isScanning());
  EXPECT_TRUE(peca<QPushButton>("scanner_arquivo")->isVisible());

  // Neither a picture nor a code: the screen says why and stays open.
  const QString semCodigo = dir_.filePath("branco.png");
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  ASSERT_TRUE(blank.save(semCodigo));
  screen->lerArquivo(semCodigo);
  QTRY_COMPARE(mensagem(), "Nenhum código de barras ou QR foi encontrado na imagem.");
  screen->lerArquivo(dir_.filePath("nao_existe.png"));
  QTRY_COMPARE(mensagem(), "Não foi possível abrir a imagem escolhida.");
  EXPECT_TRUE(answered.isEmpty());

  screen->lerArquivo(CodeImages::qr("Código 00123 ção", dir_.filePath("qr.png")));
  QTRY_COMPARE(answered.size(), 1);
  EXPECT_EQ(answered.first().first().toString(), "Código 00123 ção");
  QTRY_VERIFY(!aberto());
}

TEST_F(ScannerScreenTest, TheFileChooserDoesNotBlockAndItsChoiceIsRead) {
  ScannerScreen* screen = abrirSemCamera();
  QSignalSpy answered(screen, &ScannerScreen::concluido);
  const QString ean = CodeImages::barcode("EANX", "789123456789", dir_.filePath("ean.png"));
  QTest::mouseClick(peca<QPushButton>("scanner_arquivo"), Qt::LeftButton);
  // The click returned: the chooser is open without an event loop of its own.
  auto* dialog = screen->findChild<QFileDialog*>("scanner_file_dialog");
  ASSERT_TRUE(dialog);
  QTRY_VERIFY(dialog->isVisible());
  dialog->selectFile(ean);
  static_cast<QDialog*>(dialog)->accept();  // what the chooser's "Open" does
  QTRY_COMPARE(answered.size(), 1);
  EXPECT_EQ(answered.first().first().toString(), "7891234567895");
}

TEST_F(ScannerScreenTest, CameraFramesAreDecodedAndAnswered) {
  ScannerScreen* screen = abrirSemCamera();
  QSignalSpy answered(screen, &ScannerScreen::concluido);
  const QImage code =
      CodeImages::scene(CodeImages::barcode("EANX", "789123456789", dir_.filePath("ean.png")));
  // What the camera hands the sink. The decoder takes a frame at most every 150 ms, so the
  // camera keeps sending until one is read.
  const QVideoFrame frame = CodeImages::frame(code, QVideoFrameFormat::Format_NV12);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        if (!answered.isEmpty()) return true;
        if (aberto()) screen->videoSink()->setVideoFrame(frame);
        return false;
      }(),
      10000);
  EXPECT_EQ(answered.size(), 1);
  EXPECT_EQ(answered.first().first().toString(), "7891234567895");
  QTRY_VERIFY(!aberto());
}

TEST_F(ScannerScreenTest, VoltarEscapeAndAClosedWindowAnswerMinusOne) {
  // "Voltar", through the call the product list makes.
  QCoro::Task<QString> scan = ScannerScreen::escanear(busca_);
  ASSERT_TRUE(aberto());
  // On this machine (no camera) the real device list gives the no-camera screen too.
  if (QMediaDevices::videoInputs().isEmpty()) {
    EXPECT_TRUE(mensagem().startsWith("Nenhuma câmera foi encontrada neste computador."));
  }
  // The search box below takes no keys while the scanner is open.
  QTest::keyClicks(busca_, "123");
  EXPECT_EQ(busca_->text(), "");
  QTest::mouseClick(peca<QPushButton>("scanner_voltar"), Qt::LeftButton);
  EXPECT_EQ(QCoro::waitFor(scan), "-1");
  QTRY_VERIFY(!aberto());
  QTest::keyClicks(busca_, "9");
  EXPECT_EQ(busca_->text(), "9");

  ScannerScreen* screen = abrirSemCamera();
  QSignalSpy escape(screen, &ScannerScreen::concluido);
  QTest::keyClick(screen, Qt::Key_Escape);
  ASSERT_EQ(escape.size(), 1);
  EXPECT_EQ(escape.first().first().toString(), "-1");
  QTRY_VERIFY(!aberto());

  // The window goes while the scanner is open: the caller is still answered.
  QCoro::Task<QString> orphan = ScannerScreen::escanear(busca_);
  window_.reset();
  EXPECT_EQ(QCoro::waitFor(orphan), "-1");
}

}  // namespace
