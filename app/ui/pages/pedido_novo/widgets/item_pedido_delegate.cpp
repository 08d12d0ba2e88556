/*
 * Paints each order item as a fixed-height tile. Each tile has a two-line bold name, a line with
 * quantity, unit price and line total, a grey line with code, packing and negotiation, and the
 * Editar and Deletar buttons on the right. The rectangles from botaoEditar and botaoDeletar serve
 * both painting and hit-testing in editorEvent, so they stay in step. Clicks and keys only emit
 * editar or deletar with the row, and the page acts on them. Money values come from ValorItem, so
 * the tile and the accessible text show the same figures.
 */
#include "pages/pedido_novo/widgets/item_pedido_delegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include "extensions/formatter_extension.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pedido/valor_item.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {

// The line total the records bill (an unreadable value shows as 0, as its parts do).
QString totalLinha(const QVariantMap& item) {
  return real(ValorItem::total(item).value_or(Decimal()));
}

void botao(QPainter* p, const QRect& r, const QString& texto, const QColor& cor) {
  p->setPen(Qt::NoPen);
  p->setBrush(cor);
  p->drawRoundedRect(r, 7, 7);
  p->setPen(Qt::white);
  p->setFont(TextStyles::textBold(13));
  p->drawText(r, Qt::AlignCenter, texto);
}

// `texto` in at most `linhas` lines of `largura`, the last one elided.
void textoEmLinhas(QPainter* p, const QRect& area, const QString& texto, int linhas) {
  const QFontMetrics fm(p->font());
  QTextLayout layout(texto, p->font());
  layout.beginLayout();
  int y = area.top();
  for (int i = 0; i < linhas; ++i) {
    QTextLine linha = layout.createLine();
    // Stops early when the text runs out, so a short name uses only one line.
    if (!linha.isValid()) break;
    linha.setLineWidth(area.width());
    const bool ultima = i == linhas - 1;
    // The last line takes all the remaining text (-1), not just what fits, so that the elision
    // below shows more text followed.
    QString parte = texto.mid(linha.textStart(), ultima ? -1 : linha.textLength());
    // simplified folds line breaks and runs of spaces, so the elided line stays on one row.
    if (ultima) parte = fm.elidedText(parte.simplified(), Qt::ElideRight, area.width());
    p->drawText(QRect(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                parte.trimmed());
    y += fm.height();
  }
  layout.endLayout();
}

}  // namespace

ItemPedidoDelegate::ItemPedidoDelegate(QObject* parent) : TileDelegate(kAltura, parent) {}

QRect ItemPedidoDelegate::botaoEditar(const QRect& tile) {
  // Both buttons are 100×36 px and share one column near the right edge. Editar sits 16 px below
  // the top of the tile, and Deletar sits near the bottom.
  return QRect(tile.right() - 112, tile.top() + 16, 100, 36);
}

QRect ItemPedidoDelegate::botaoDeletar(const QRect& tile) {
  return QRect(tile.right() - 112, tile.bottom() - 51, 100, 36);
}

QString ItemPedidoDelegate::valorUnitario(const QVariant& valor) {
  // From the decimal text, as the records write it: "2.675" shows 2,68, as the total and the
  // back office read it, not the 2,67 of the nearest binary double.
  return ValorItem::unitario(valor).value_or(Decimal()).fixed(2, u',');
}

QString ItemPedidoDelegate::textoValores(const QVariantMap& item) {
  const QVariant qtde = item.value(QStringLiteral("qtde"));
  const QVariant valor = item.value(QStringLiteral("valor"));
  return QStringLiteral("Qtde: %1   Unit.: %2   Total: %3")
      .arg(qtde.isNull() ? QStringLiteral("0") : qtde.toString(), valorUnitario(valor),
           totalLinha(item));
}

QString ItemPedidoDelegate::textoAcessivel(const QVariantMap& item) {
  const auto campo = [&item](const char* nome) { return item.value(QLatin1String(nome)); };
  const QString qtde = campo("qtde").isNull() ? QStringLiteral("0") : campo("qtde").toString();
  // The same figures as the tile, joined with commas for screen readers: "name, Qtde: 2, Unit.:
  // 10,50, Total: …, Cód.: 123".
  return QStringList{campo("nome").toString(), QStringLiteral("Qtde: ") + qtde,
                     QStringLiteral("Unit.: ") + valorUnitario(campo("valor")),
                     QStringLiteral("Total: ") + totalLinha(item),
                     QStringLiteral("Cód.: ") + campo("codigo").toString()}
      .join(QStringLiteral(", "));
}

void ItemPedidoDelegate::paintTile(QPainter* p, const QRect& rect, const QModelIndex& index,
                                   const QStyleOptionViewItem&) const {
  const QVariantMap item = index.data(ItemPedidoModel::RowRole).toMap();
  // The right 128 px are kept for the buttons, whose column starts 112 px from the right edge; the
  // text also keeps 8 px at the top and bottom.
  const QRect texto = rect.adjusted(12, 8, -128, -8);
  p->setRenderHint(QPainter::Antialiasing);

  p->setPen(ColorsApp::instance().grey900);
  p->setFont(TextStyles::textBold(15));
  // The name area is always two lines high, even for a one-line name, so the rows below sit at the
  // same height on every tile.
  const int alturaNome = 2 * QFontMetrics(p->font()).height();
  textoEmLinhas(p, QRect(texto.left(), texto.top(), texto.width(), alturaNome),
                item.value(QStringLiteral("nome")).toString(), 2);

  p->setFont(TextStyles::textRegular(13));
  // The value lines get two pixels of extra spacing between them.
  const int linha = QFontMetrics(p->font()).height() + 2;
  int y = texto.top() + alturaNome + 4;
  p->drawText(QRect(texto.left(), y, texto.width(), linha), Qt::AlignLeft | Qt::AlignVCenter,
              textoValores(item));
  y += linha;
  p->setPen(ColorsApp::instance().grey600);
  p->drawText(QRect(texto.left(), y, texto.width(), linha), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Cód.: %1   Emb.: %2   Neg.: %3")
                  .arg(item.value(QStringLiteral("codigo")).toString(),
                       item.value(QStringLiteral("emb")).toString(),
                       item.value(QStringLiteral("nome_negoc")).toString()));

  botao(p, botaoEditar(rect), QStringLiteral("Editar"), ColorsApp::instance().primary);
  botao(p, botaoDeletar(rect), QStringLiteral("Deletar"), ColorsApp::instance().red);
}

bool ItemPedidoDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter edits and Delete deletes the current row; returning true takes the event, so the
      // view does not also handle it.
      emit editar(index.row());
      return true;
    }
    if (key == Qt::Key_Delete) {
      emit deletar(index.row());
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    // Acts on release, not on press, and only inside a button's rectangle; any other click falls
    // through to TileDelegate.
    const QPoint pos = e->position().toPoint();
    if (botaoEditar(option.rect).contains(pos)) {
      emit editar(index.row());
      return true;
    }
    if (botaoDeletar(option.rect).contains(pos)) {
      emit deletar(index.row());
      return true;
    }
  }
  return TileDelegate::editorEvent(event, model, option, index);
}
