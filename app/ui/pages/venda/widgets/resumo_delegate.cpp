/*
 * Paints one sales summary line as a rounded card with a grey outline and centres its message in a
 * medium 16-pixel font. A message too wide for the card wraps onto a second line, which is elided,
 * and hovering shows the whole message as a tooltip.
 */
#include "pages/venda/widgets/resumo_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "theme/colors_app.h"
#include "theme/text_styles.h"

ResumoDelegate::ResumoDelegate(int mensagemRole, QObject* parent)
    : TileDelegate(72, parent), mensagemRole_(mensagemRole) {}

QColor ResumoDelegate::tileBackground(const QModelIndex&) const {
  return Qt::white;
}

void ResumoDelegate::paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                               const QStyleOptionViewItem&) const {
  const QRect card = rect.adjusted(12, 4, -12, -4);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(ColorsApp::instance().grey300);
  painter->setBrush(background(index.row()));
  // The half-pixel inset puts the one-pixel outline on pixel centres, so the antialiased border
  // stays crisp.
  painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

  const QString mensagem = index.data(mensagemRole_).toString();
  const QFont fonte = TextStyles::textMedium(16);
  painter->setFont(fonte);
  painter->setPen(ColorsApp::instance().grey900);
  const QRect texto = card.adjusted(16, 4, -16, -4);
  const QFontMetrics fm(fonte);
  // Two lines at most: the second is elided when the line does not fit.
  QString visivel = mensagem;
  if (fm.horizontalAdvance(mensagem) > texto.width()) {
    QTextLayout layout(mensagem, fonte);
    layout.beginLayout();
    QTextLine primeira = layout.createLine();
    primeira.setLineWidth(texto.width());
    layout.endLayout();
    // The cut is where the first wrapped line ends, so a message twice the width keeps its first
    // line whole and ends the rest with an ellipsis; with no valid line the cut is 0 and the first
    // line is empty.
    const int corte = primeira.isValid() ? primeira.textLength() : 0;
    visivel = mensagem.left(corte).trimmed() + u'\n' +
              fm.elidedText(mensagem.mid(corte).trimmed(), Qt::ElideRight, texto.width());
  }
  painter->drawText(texto, Qt::AlignCenter, visivel);
}

bool ResumoDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Any valid index gets the full message, even when it fitted; a null event or an invalid index
  // goes to the base handler.
  if (event && index.isValid()) {
    QToolTip::showText(event->globalPos(), index.data(mensagemRole_).toString(), view);
    return true;
  }
  return TileDelegate::helpEvent(event, view, option, index);
}
