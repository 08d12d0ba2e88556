/*
 * Paints each order in a list view as a card. sizeHint() makes every row full width and 104 px
 * high. paint() draws the shadow and white card, the order number column, the date, the customer
 * title and subtitle, and a corner ribbon, reading each from PedidoListModel roles. The painter is
 * saved first and restored at the end, since the clip, translate and rotate would otherwise leak
 * to the next row.
 */
#include "widgets/pedido_card_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "widgets/pedido_list_model.h"

namespace {

constexpr int kAltura = 104;
constexpr int kMargem = 8;
constexpr int kNumero = 96;
constexpr int kData = 96;

}  // namespace

// The caller picks the ribbon colour for sent orders. Unsent orders use red600.
PedidoCardDelegate::PedidoCardDelegate(QColor verdeEnviado, QObject* parent)
    : QStyledItemDelegate(parent), verde_(std::move(verdeEnviado)) {}

QSize PedidoCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kAltura};
}

void PedidoCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const ColorsApp& cores = ColorsApp::instance();
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // The card is inset 8 px at the sides and 4 px at top and bottom, so neighbouring cards are 8 px
  // apart.
  const QRect card = option.rect.adjusted(kMargem, kMargem / 2, -kMargem, -kMargem / 2);
  p->setPen(Qt::NoPen);
  p->setBrush(ColorsApp::instance().black12Card);
  // The shadow is the same rounded shape moved 2 px down and drawn first, so only its lower edge
  // shows.
  p->drawRoundedRect(card.translated(0, 2), 6, 6);
  p->setBrush(Qt::white);
  // The current card of a list that has the keyboard is ringed.
  if (option.state & QStyle::State_HasFocus) p->setPen(QPen(cores.primary, 2));
  p->drawRoundedRect(card, 6, 6);
  // The clip keeps the ribbon and any long text inside the card.
  p->setClipRect(card);

  // A local identifier has 17 digits: the column grows to hold it.
  const QString numeroTexto = index.data(PedidoListModel::NumeroRole).toString();
  const QFont numeroFonte = TextStyles::textBold(14);
  // The column is as wide as the last line of the number text plus 8, and never narrower than 96.
  const int numeroLargura = std::max(
      kNumero, QFontMetrics(numeroFonte).horizontalAdvance(numeroTexto.section('\n', -1)) + 8);
  const QRect numero(card.left() + 8, card.top(), numeroLargura, card.height());
  p->setPen(cores.primary);
  p->setFont(numeroFonte);
  p->drawText(numero, Qt::AlignCenter, numeroTexto);

  // Clear of the ribbon in the corner.
  const QRect data(card.right() - kData - 56, card.top(), kData, card.height());
  p->setPen(cores.grey600);
  p->setFont(TextStyles::textRegular(13));
  p->drawText(data, Qt::AlignRight | Qt::AlignVCenter,
              index.data(PedidoListModel::DataRole).toString());

  // The text block sits 12 px clear of both the number column and the date column, with 10 px of
  // padding above and below.
  const QRect texto(numero.right() + 12, card.top() + 10, data.left() - numero.right() - 24,
                    card.height() - 20);
  const QFont titulo = TextStyles::textMedium(14);
  const QFontMetrics fm(titulo);
  const QRect tituloRect(texto.left(), texto.top(), texto.width(), fm.lineSpacing() * 3);
  // A customer no longer in the company's data is a notice: in red.
  p->setPen(index.data(PedidoListModel::ClienteAusenteRole).toBool() ? cores.error
                                                                     : QColor(Qt::black));
  p->setFont(titulo);
  QString cliente = index.data(PedidoListModel::TituloRole).toString();
  // At most three lines: what does not fit ends in an ellipsis.
  const QRect usado = fm.boundingRect(tituloRect, Qt::TextWordWrap, cliente);
  if (usado.height() > tituloRect.height())
    cliente =
        fm.elidedText(cliente, Qt::ElideRight, tituloRect.width() * 3 - fm.averageCharWidth() * 4);
  p->drawText(tituloRect, Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, cliente);
  p->setPen(Qt::black);
  p->setFont(TextStyles::textBold(13));
  // The subtitle takes an 18 px strip at the bottom of the text block.
  p->drawText(QRect(texto.left(), texto.bottom() - 18, texto.width(), 18),
              Qt::AlignLeft | Qt::AlignVCenter,
              index.data(PedidoListModel::SubtituloRole).toString());

  // The ribbon across the top-end corner.
  const bool enviado = index.data(PedidoListModel::EnviadoRole).toBool();
  // The origin moves 26 px in from the top-right corner and the axes turn 45 degrees. The 120 by
  // 22 band centred there crosses the corner, and the clip trims its ends.
  p->translate(card.right() - 26, card.top() + 26);
  p->rotate(45);
  const QRect fita(-60, -11, 120, 22);
  p->setPen(Qt::NoPen);
  p->setBrush(enviado ? verde_ : ColorsApp::instance().red600);
  p->drawRect(fita);
  p->setPen(Qt::white);
  p->setFont(TextStyles::textBold(10));
  p->drawText(fita, Qt::AlignCenter, index.data(PedidoListModel::FitaRole).toString());
  p->restore();
}
