/*
 * Shows a product photo enlarged in a modal overlay that covers the window. The photo is fitted
 * inside a 400-pixel square on white, with rounded corners, and drawn at the window's device pixel
 * ratio. Below it sits a Fechar button that dismisses the overlay.
 */
#include "pages/produto/widgets/foto_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/colors_app.h"

namespace {

constexpr int kLado = 400;

// The photo fitted into the square, its corners rounded.
QPixmap arredondada(const QPixmap& foto, qreal dpr) {
  // The backing store is kLado times dpr physical pixels, and setting the ratio makes it paint as
  // kLado logical pixels. For example, at dpr 2 it is 800 by 800 and shows as 400 by 400.
  QPixmap out(QSize(kLado, kLado) * dpr);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, kLado, kLado), 16, 16);
  // The clip is set before the white fill, so both the fill and the photo take the 16-pixel
  // rounded corners and the outside stays transparent.
  p.setClipPath(clip);
  p.fillRect(QRect(0, 0, kLado, kLado), Qt::white);
  // The photo is scaled in physical pixels and keeps its aspect ratio. At dpr 1, a 1000 by 500
  // photo becomes 400 by 200, drawn centred at y 100 with white above and below.
  const QPixmap fitted =
      foto.scaled(QSize(kLado, kLado) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QSizeF size = QSizeF(fitted.size()) / dpr;
  p.drawPixmap(
      QRectF((kLado - size.width()) / 2, (kLado - size.height()) / 2, size.width(), size.height()),
      fitted, fitted.rect());
  return out;
}

}  // namespace

// The dialog is parented to the context's top-level window so it covers all of it. A null context,
// or one without a window, returns null and shows nothing.
FotoDialog* FotoDialog::open(QWidget* context, const QPixmap& foto) {
  QWidget* window = context ? context->window() : nullptr;
  return window ? new FotoDialog(window, foto) : nullptr;
}

FotoDialog::FotoDialog(QWidget* window, const QPixmap& foto)
    : ModalOverlay(window, {.name = "foto_dialog",
                            .title = QStringLiteral("Foto do produto"),
                            .dismissible = true}) {
  QVBoxLayout* layout = nullptr;
  // layout is filled in through the out-parameter of box and is used directly on the next lines.
  QWidget* box = ModalOverlay::box("foto_dialog_box", &layout, 16);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(12);
  auto* imagem = new QLabel(box);
  imagem->setObjectName("foto_dialog_imagem");
  imagem->setFixedSize(kLado, kLado);
  // The photo is rendered at the window's device pixel ratio so it stays sharp on high-density
  // screens.
  imagem->setPixmap(arredondada(foto, window->devicePixelRatioF()));
  imagem->setAccessibleName(QStringLiteral("Foto do produto"));
  layout->addWidget(imagem, 0, Qt::AlignHCenter);
  auto* fechar = button("Fechar", "foto_dialog_fechar", ColorsApp::instance().grey500, box);
  connect(fechar, &QPushButton::clicked, this, &ModalOverlay::dismiss);
  layout->addWidget(fechar, 0, Qt::AlignRight);
  setContent(box, fechar);
}
