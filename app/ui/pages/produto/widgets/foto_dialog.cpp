#include "pages/produto/widgets/foto_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLado = 400;

// The photo fitted into the square, its corners rounded.
QPixmap arredondada(const QPixmap& foto, qreal dpr) {
  QPixmap out(QSize(kLado, kLado) * dpr);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, kLado, kLado), 16, 16);
  p.setClipPath(clip);
  p.fillRect(QRect(0, 0, kLado, kLado), Qt::white);
  const QPixmap fitted =
      foto.scaled(QSize(kLado, kLado) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QSizeF size = QSizeF(fitted.size()) / dpr;
  p.drawPixmap(
      QRectF((kLado - size.width()) / 2, (kLado - size.height()) / 2, size.width(), size.height()),
      fitted, fitted.rect());
  return out;
}

}  // namespace

FotoDialog* FotoDialog::open(QWidget* context, const QPixmap& foto) {
  QWidget* window = context ? context->window() : nullptr;
  return window ? new FotoDialog(window, foto) : nullptr;
}

FotoDialog::FotoDialog(QWidget* window, const QPixmap& foto) : QWidget(window) {
  setObjectName("foto_dialog");
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  box_ = new QWidget(this);
  box_->setObjectName("foto_dialog_box");
  box_->setAttribute(Qt::WA_StyledBackground);
  box_->setStyleSheet("#foto_dialog_box{background:white;border-radius:16px;}");
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(12);
  auto* imagem = new QLabel(box_);
  imagem->setObjectName("foto_dialog_imagem");
  imagem->setFixedSize(kLado, kLado);
  imagem->setPixmap(arredondada(foto, window->devicePixelRatioF()));
  layout->addWidget(imagem, 0, Qt::AlignHCenter);
  auto* fechar = new QPushButton("Fechar", box_);
  fechar->setObjectName("foto_dialog_fechar");
  fechar->setCursor(Qt::PointingHandCursor);
  fechar->setMinimumSize(88, 36);
  connect(fechar, &QPushButton::clicked, this, &QWidget::close);
  layout->addWidget(fechar, 0, Qt::AlignRight);
  window->installEventFilter(this);
  place();
  show();
  raise();
  fechar->setFocus();
}

void FotoDialog::place() {
  setGeometry(parentWidget()->rect());
  box_->adjustSize();
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool FotoDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void FotoDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void FotoDialog::mousePressEvent(QMouseEvent* e) {
  if (!box_->geometry().contains(e->position().toPoint())) close();
  e->accept();
}

void FotoDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) close();
  e->accept();
}
