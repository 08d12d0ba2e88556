#pragma once

#include <qcoro/qcorotask.h>

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "scanner/codigo_lido.h"

class FrameDecoder;
class QCamera;
class QLabel;
class QPushButton;
class QVideoSink;
class ViewfinderWidget;

// The barcode and QR scanner, drawn over the whole window (like the dialogs: no window of its
// own, no event loop of its own). It shows the camera with a red scan line and answers the first
// code read from the camera's frames; a flash toggle appears when the camera has a torch. Where
// there is no camera, or it cannot be opened, it says so and still reads a code from an image
// file. "Voltar" (or Escape) answers "-1", the scanner's answer for a cancelled scan; so does a
// window closed under it, so that no caller waits forever.
class ScannerScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kCancelado = QStringLiteral("-1");

  // Opens the scanner over `context`'s window with the system's default camera and answers the
  // text read, or "-1".
  static QCoro::Task<QString> escanear(QWidget* context);

  // `camera` is the camera to use; a null device (QCameraDevice()) means there is none.
  ScannerScreen(QWidget* window, const QCameraDevice& camera);
  ~ScannerScreen() override;

  // Reads a code from the image file at `path` off the window's thread: answers its text, or
  // shows why nothing was read and stays open. What choosing a file in the chooser does.
  void lerArquivo(const QString& path);
  // Opens the file chooser without blocking; choosing a file reads it.
  void escolherArquivo();
  // Answers "-1".
  void voltar();

  bool temCamera() const { return camera_ != nullptr && !cameraFalhou_; }
  // Where the camera's frames arrive; every frame given to it is shown and decoded.
  QVideoSink* videoSink() const { return sink_; }

 signals:
  // The answer, once: the code's text or "-1".
  void concluido(const QString& texto);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<void> lerArquivoAsync(QString path);
  void responder(const QString& texto);
  void mostrarMensagem(const QString& texto);
  void semCamera(const QString& motivo);
  void atualizarFlash();
  void place();
  bool ours(QObject* object) const;

  QWidget* host_;
  QMediaCaptureSession session_;
  QCamera* camera_ = nullptr;
  QVideoSink* sink_;
  FrameDecoder* decoder_;
  ViewfinderWidget* viewfinder_;
  QLabel* hint_;
  QLabel* mensagem_;
  QPushButton* flash_;
  QPushButton* arquivo_;
  QPushButton* voltar_;
  bool cameraFalhou_ = false;
  bool answered_ = false;
  bool lendoArquivo_ = false;
};
