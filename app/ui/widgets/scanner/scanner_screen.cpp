/*
 * A scanner widget laid over its host window as a child. The constructor builds the viewfinder and
 * the button bar. It feeds camera frames through a QVideoSink to both the viewfinder and a
 * FrameDecoder, then starts the camera, or shows a message when there is none. Every exit (a
 * decoded frame, an image file read on a worker thread, Voltar or Escape, or destruction) emits
 * concluido once, guarded by answered_. escanear creates the screen and awaits that signal through
 * an AnswerRelay it owns. While the scanner is open, event filters on the host and on the
 * application keep it sized to the window, on top, and holding the keyboard.
 */
#include "widgets/scanner/scanner_screen.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <QApplication>
#include <QCamera>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "scanner/code_decoder.h"
#include "scanner/frame_decoder.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/scanner/viewfinder_widget.h"

namespace {

// Appended to every no-camera message, so the file route is always offered in its place.
const QString kOfereceArquivo =
    QStringLiteral("Você pode ler o código de uma imagem: toque em \"Abrir imagem\".");

// A lightning bolt on a 24-unit grid, for the torch button.
QIcon flashIcon(const QColor& color) {
  // A 48-pixel pixmap drawn at scale 2, so the bolt's 24-unit coordinates fill it at double
  // resolution.
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  QPainterPath bolt;
  bolt.moveTo(13, 2);
  bolt.lineTo(5, 13.5);
  bolt.lineTo(11, 13.5);
  bolt.lineTo(9.5, 22);
  bolt.lineTo(19, 9.5);
  bolt.lineTo(12.5, 9.5);
  bolt.closeSubpath();
  p.fillPath(bolt, color);
  return QIcon(pixmap);
}

// Carries the scanner's answer to the awaiting caller. The scanner cannot be awaited itself: its
// last answer is given from its destructor (a window closed under it), and a queued resumption
// aimed at an object being destroyed is dropped, which would leave the caller waiting forever.
class AnswerRelay : public QObject {
  Q_OBJECT
 signals:
  void answered(const QString& texto);
};

// The buttons never take focus, so the keyboard stays with the screen, whose keyPressEvent handles
// Escape.
QPushButton* botao(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(40);
  b->setFont(TextStyles::textButtonLabel());
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

ScannerScreen::ScannerScreen(QWidget* window, const QCameraDevice& camera)
    : QWidget(window), host_(window) {
  setObjectName("scanner_screen");
  // With this attribute, close() in responder also deletes the widget; the destructor then finds
  // answered_ set and emits nothing more.
  setAttribute(Qt::WA_DeleteOnClose);
  // paintEvent fills the whole rect itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // StrongFocus lets the screen hold keyboard focus, which is how Escape reaches keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  setStyleSheet(
      "QLabel{color:white;background:transparent;}"
      "QPushButton{color:white;background:" +
      ColorsApp::css(ColorsApp::instance().white15) +
      ";border:none;border-radius:7px;"
      "padding:6px 18px;}"
      "QPushButton:checked{background:" +
      ColorsApp::css(ColorsApp::instance().amber43) +
      ";}"
      "QPushButton:disabled{color:" +
      ColorsApp::css(ColorsApp::instance().white43) +
      ";}"
      "#scanner_voltar{background:" +
      ColorsApp::css(ColorsApp::instance().red) + ";}");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  viewfinder_ = new ViewfinderWidget(this);
  auto* inside = new QVBoxLayout(viewfinder_);
  inside->setContentsMargins(24, 24, 24, 24);
  hint_ = new QLabel(QStringLiteral("Aponte a câmera para o código de barras ou QR"), viewfinder_);
  hint_->setObjectName("scanner_dica");
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setFont(TextStyles::textMedium(16));
  hint_->hide();
  mensagem_ = new QLabel(viewfinder_);
  mensagem_->setObjectName("scanner_mensagem");
  mensagem_->setAlignment(Qt::AlignCenter);
  mensagem_->setWordWrap(true);
  mensagem_->setFont(TextStyles::textMedium(18));
  mensagem_->hide();
  inside->addWidget(hint_);
  inside->addStretch();
  inside->addWidget(mensagem_);
  inside->addStretch();
  layout->addWidget(viewfinder_, 1);

  auto* bar = new QWidget(this);
  bar->setObjectName("scanner_barra");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  flash_ = botao(QStringLiteral("Flash"), "scanner_flash", bar);
  flash_->setIcon(flashIcon(Qt::white));
  flash_->setCheckable(true);
  flash_->hide();  // until the camera says it has a torch
  arquivo_ = botao(QStringLiteral("Abrir imagem"), "scanner_arquivo", bar);
  voltar_ = botao(QStringLiteral("Voltar"), "scanner_voltar", bar);
  row->addWidget(flash_);
  row->addStretch();
  row->addWidget(arquivo_);
  row->addWidget(voltar_);
  layout->addWidget(bar);

  connect(voltar_, &QPushButton::clicked, this, &ScannerScreen::voltar);
  connect(arquivo_, &QPushButton::clicked, this, &ScannerScreen::escolherArquivo);
  connect(flash_, &QPushButton::toggled, this, [this](bool on) {
    // camera_ stays null when no device exists; the toggle then does nothing, and the button is
    // hidden anyway.
    if (camera_) camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
  });

  // Every frame is shown; the decoder takes what it has time for, off the window's thread.
  sink_ = new QVideoSink(this);
  decoder_ = new FrameDecoder(this);
  connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    // Once answered, late frames from a camera that is still stopping are neither shown nor
    // decoded.
    if (answered_) return;
    viewfinder_->setFrame(frame);
    decoder_->submit(frame);
  });
  connect(decoder_, &FrameDecoder::decoded, this,
          [this](const CodigoLido& codigo) { responder(codigo.texto); });
  // The sink is attached before any camera is set, so the first frames already reach it.
  session_.setVideoSink(sink_);

  if (camera.isNull()) {
    // Here camera_ is null, so temCamera is false without setting cameraFalhou_.
    semCamera(QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
  } else {
    camera_ = new QCamera(camera, this);
    session_.setCamera(camera_);
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error) {
      // Signals that carry NoError are ignored, so they neither log nor replace the view with a
      // failure message.
      if (error == QCamera::NoError) return;
      // Qt's text may name the device path; the log gets the kind, the user a plain sentence.
      DiagnosticLog::line(QStringLiteral("Câmera indisponível"), QString::number(int(error)));
      semCamera(QStringLiteral("Não foi possível usar a câmera deste computador."));
    });
    connect(camera_, &QCamera::activeChanged, this, [this](bool active) {
      // After a failure, the activeChanged caused by stop() must not restart the sweep or show the
      // hint again.
      if (cameraFalhou_) return;
      viewfinder_->setScanning(active);
      hint_->setVisible(active);
      atualizarFlash();
    });
    camera_->start();
  }

  // The host filter sees the window's resizes and new children; the application filter sees every
  // widget's keys and focus, so it can keep them from the screen underneath.
  host_->installEventFilter(this);
  qApp->installEventFilter(this);
  // Sized before it is shown, so the first paint already covers the whole window.
  place();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

ScannerScreen::~ScannerScreen() {
  // qApp may already be gone when the screen is destroyed during application shutdown.
  if (qApp) qApp->removeEventFilter(this);
  // A window closed under the scanner still answers, so that no caller waits forever.
  if (!answered_) {
    answered_ = true;
    emit concluido(kCancelado);
  }
}

QCoro::Task<QString> ScannerScreen::escanear(QWidget* context) {
  // A null context, or one with no window, answers "-1" without opening anything.
  QWidget* window = context ? context->window() : nullptr;
  if (!window) co_return kCancelado;
  auto* screen = new ScannerScreen(window, QMediaDevices::defaultVideoInput());
  auto relay = std::make_unique<AnswerRelay>();
  // A signal-to-signal connection, so concluido, including the one emitted from the destructor,
  // reaches the relay that this coroutine frame keeps alive.
  connect(screen, &ScannerScreen::concluido, relay.get(), &AnswerRelay::answered);
  // Suspends until the first answered; the relay is destroyed when the coroutine finishes.
  const QString texto = co_await qCoro(relay.get(), &AnswerRelay::answered);
  co_return texto;
}

void ScannerScreen::semCamera(const QString& motivo) {
  // Records a failure only when a camera existed; with none, temCamera is already false.
  cameraFalhou_ = camera_ != nullptr;
  if (camera_) camera_->stop();
  viewfinder_->setScanning(false);
  hint_->hide();
  atualizarFlash();
  mostrarMensagem(motivo + QStringLiteral("\n") + kOfereceArquivo);
}

void ScannerScreen::atualizarFlash() {
  // The torch button shows only while a working camera is active and supports TorchOn. Unchecking
  // it when hidden emits toggled(false), which switches the torch off.
  const bool torch =
      temCamera() && camera_->isActive() && camera_->isTorchModeSupported(QCamera::TorchOn);
  flash_->setVisible(torch);
  if (!torch) flash_->setChecked(false);
}

void ScannerScreen::mostrarMensagem(const QString& texto) {
  mensagem_->setText(texto);
  // Empty text hides the label, so no blank space shows over the picture.
  mensagem_->setVisible(!texto.isEmpty());
}

void ScannerScreen::escolherArquivo() {
  // A second chooser is not opened while a file is being read or after the answer.
  if (answered_ || lendoArquivo_) return;
  const QString pasta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  auto* dialog = new QFileDialog(this, QStringLiteral("Abrir imagem do código"), pasta,
                                 QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
  dialog->setObjectName("scanner_file_dialog");
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // fileSelected fires only when the user accepts; cancelling the chooser leaves the scanner as it
  // was, and WA_DeleteOnClose frees the dialog.
  connect(dialog, &QFileDialog::fileSelected, this, &ScannerScreen::lerArquivo);
  dialog->open();  // window-modal, returns at once
}

void ScannerScreen::lerArquivo(const QString& path) {
  // Checked again because a selection can arrive after another path has answered, or lerArquivo
  // can be called directly.
  if (answered_ || lendoArquivo_ || path.isEmpty()) return;
  lerArquivoAsync(path);
}

QCoro::Task<void> ScannerScreen::lerArquivoAsync(QString path) {
  // The QPointer tells whether the screen was destroyed during the await; no member is touched
  // before that check.
  QPointer<ScannerScreen> self(this);
  lendoArquivo_ = true;
  // The flag and the disabled button allow only one read at a time; both are restored once the
  // read ends.
  arquivo_->setEnabled(false);
  mostrarMensagem(QStringLiteral("Lendo a imagem..."));
  // If the decode throws, leitura keeps its default value and falls through to the checks below.
  CodeDecoder::FileResult leitura;
  try {
    // A photo of several megapixels takes a moment to load and search: not on this thread.
    QFuture<CodeDecoder::FileResult> future =
        QtConcurrent::run([path] { return CodeDecoder::decodeFile(path); });
    leitura = co_await future;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao ler a imagem do código"),
                        QString::fromUtf8(e.what()));
  }
  // The window closed during the read; the destructor has already answered "-1", and the members
  // are gone.
  if (!self) co_return;
  lendoArquivo_ = false;
  arquivo_->setEnabled(true);
  if (leitura.codigo) {
    responder(leitura.codigo->texto);
  } else if (!leitura.imageRead) {
    mostrarMensagem(QStringLiteral("Não foi possível abrir a imagem escolhida."));
  } else {
    mostrarMensagem(QStringLiteral("Nenhum código de barras ou QR foi encontrado na imagem."));
  }
}

void ScannerScreen::voltar() {
  responder(kCancelado);
}

void ScannerScreen::responder(const QString& texto) {
  if (answered_) return;
  answered_ = true;
  // The filters are removed at once, so the window's keys and focus return before the scanner
  // closes.
  qApp->removeEventFilter(this);
  host_->removeEventFilter(this);
  if (camera_) {
    // The torch is switched off, only if it is on, before the camera stops.
    if (camera_->torchMode() != QCamera::TorchOff) camera_->setTorchMode(QCamera::TorchOff);
    camera_->stop();
  }
  // Emitted before close(), which deletes the screen through WA_DeleteOnClose; answered_ keeps the
  // destructor from emitting again.
  emit concluido(texto);
  close();
}

void ScannerScreen::place() {
  // Covers the host's whole rect; the event filter calls this again on every host resize.
  setGeometry(host_->rect());
}

bool ScannerScreen::ours(QObject* object) const {
  // Walks up the parent chain: true for the screen itself and anything parented under it, such as
  // its buttons and the file chooser.
  for (QObject* o = object; o; o = o->parent())
    if (o == this) return true;
  return false;
}

bool ScannerScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_) {
    if (event->type() == QEvent::Resize) place();
    if (event->type() == QEvent::ChildAdded) {
      // A page added to the window after us must not end up above the scanner.
      QTimer::singleShot(0, this, [this] {
        if (!answered_) raise();
      });
    }
  }
  // After the answer, and for widgets in other windows or for non-widgets, events pass through
  // untouched.
  if (answered_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != host_)
    return QWidget::eventFilter(watched, event);
  // The window's shortcuts do not fire under the scanner: the keys come to it as key presses.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  // The screen below keeps neither the keyboard nor the focus while the scanner is open (the
  // mouse cannot reach it: the scanner covers the window).
  if (!ours(watched)) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        event->accept();
        // Keys meant for widgets under the scanner are swallowed.
        return true;
      case QEvent::FocusIn:
        // Focus is taken back on the next turn of the loop, not from inside the focus event
        // itself.
        QTimer::singleShot(0, this, [this] {
          if (!answered_) setFocus(Qt::OtherFocusReason);
        });
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ScannerScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    voltar();
    return;
  }
  // Other keys are accepted so they do not propagate to the host window.
  event->accept();
}

void ScannerScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the area the viewfinder does not cover shows this fill, which is behind the button bar.
  p.fillRect(rect(), ColorsApp::instance().grey900);
}

#include "scanner_screen.moc"
#include "theme/colors_app.h"
