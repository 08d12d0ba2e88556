/*
 * Paints each product row in three bands: the code and its reference on top, the name in title
 * case in at most two centred lines, and the multiple, price and stock in equal thirds at the
 * bottom. Each column value is read by its name, through the model's roles or from the row map.
 * The same static text helpers also build the screen-reader text, so what is read matches what is
 * drawn. With the highlight on, the class in desc3 picks the background colour.
 */
#include "pages/produto/widgets/produto_tile.h"

#include <QPainter>

#include "extensions/formatter_extension.h"
#include "features/produto/produto_regras.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {

// A RowTableModel is asked for the role mapped to the name, and an unknown name gives an empty
// string. Any other model must provide the whole row as a map under RowRole.
QString coluna(const QModelIndex& index, const QString& nome) {
  const auto* model = qobject_cast<const RowTableModel*>(index.model());
  if (!model) return index.data(RowTableModel::RowRole).toMap().value(nome).toString();
  const int role = model->roleOf(nome);
  return role < 0 ? QString() : index.data(role).toString();
}

// The price and stock sit in the last 14 characters; a shorter description has neither.
bool temCauda(const QString& descricao) {
  // A description of 13 characters or fewer leaves only the labels. For example, valor returns
  // just "Vlr. " with nothing after it.
  return descricao.size() >= 14;
}

}  // namespace

const QColor ProdutoTile::kDestaqueVermelho{0xFF, 0xCD, 0xD2};  // red 100
const QColor ProdutoTile::kDestaqueVerde{0xC8, 0xE6, 0xC9};     // green 100

ProdutoTile::ProdutoTile(QObject* parent) : TileDelegate(kAltura, parent) {}

// A desc3 of P or Q gives red and N gives green. Any other class, or the highlight turned off,
// falls back to the base delegate's colour.
QColor ProdutoTile::tileBackground(const QModelIndex& index) const {
  if (destaque_) {
    const QString classe = coluna(index, QStringLiteral("desc3"));
    if (classe == u"P" || classe == u"Q") return kDestaqueVermelho;
    if (classe == u"N") return kDestaqueVerde;
  }
  return TileDelegate::tileBackground(index);
}

QString ProdutoTile::multiplo(const QString& desc2) {
  return QStringLiteral("Mult. ") + desc2;
}

QString ProdutoTile::valor(const QString& descricao) {
  // The whole description goes to tratarValorApi. The short-description check keeps the parser
  // away from text that has no tail.
  return QStringLiteral("Vlr. ") + (temCauda(descricao) ? tratarValorApi(descricao) : QString());
}

QString ProdutoTile::estoque(const QString& descricao) {
  return QStringLiteral("Est. ") + (temCauda(descricao) ? tratarEstoqueApi(descricao) : QString());
}

// Joins with commas the same parts the tile draws. The reference part is left out when undcons is
// empty.
QString ProdutoTile::textoAcessivel(const QModelIndex& index) {
  const QString descricao = coluna(index, QStringLiteral("descricao"));
  const QString undcons = coluna(index, QStringLiteral("undcons"));
  QStringList partes{coluna(index, QStringLiteral("codigo"))};
  if (!undcons.isEmpty()) partes << QStringLiteral("Refer: ") + undcons;
  partes << ProdutoRegras::tituloCapitalizado(coluna(index, QStringLiteral("nome")))
         << multiplo(coluna(index, QStringLiteral("desc2"))) << valor(descricao)
         << estoque(descricao);
  return partes.join(QStringLiteral(", "));
}

void ProdutoTile::paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                            const QStyleOptionViewItem&) const {
  // The tile is inset by 14 pixels on each side and 6 pixels top and bottom; the three bands share
  // what remains.
  const QRect area = rect.adjusted(14, 6, -14, -6);
  const QString codigo = coluna(index, QStringLiteral("codigo"));
  const QString undcons = coluna(index, QStringLiteral("undcons"));
  const QString descricao = coluna(index, QStringLiteral("descricao"));
  const QColor texto(0x21, 0x21, 0x21);

  const QFont bold = TextStyles::textBold(14);
  const QFont regular = TextStyles::textRegular(13);
  const int linha1 = QFontMetrics(bold).height();
  QRect topo(area.left(), area.top(), area.width(), linha1);
  painter->setPen(texto);
  painter->setFont(bold);
  painter->drawText(topo, Qt::AlignLeft | Qt::AlignVCenter, codigo);
  if (!undcons.isEmpty()) {
    painter->setFont(regular);
    painter->drawText(topo, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Refer:  ") + undcons);
  }

  const QFont nomeFont = TextStyles::textSemiBold(14);
  const QFontMetrics nm(nomeFont);
  const int linha3 = QFontMetrics(regular).height();
  // The middle band runs from 2 pixels below the top line to 2 pixels above the bottom line, so
  // its height is whatever the two text lines leave.
  QRect meio(area.left(), topo.bottom() + 2, area.width(),
             area.bottom() - linha3 - 2 - topo.bottom() - 2);
  // At most two lines: the second ends with an ellipsis when the name goes on.
  const QString nome = ProdutoRegras::tituloCapitalizado(coluna(index, QStringLiteral("nome")));
  QString mostrado = nome;
  // The name is cut only when it wraps past two lines. Characters are then dropped one at a time
  // until the text plus an ellipsis fits, and trailing spaces are trimmed before the ellipsis is
  // added.
  if (nm.boundingRect(meio, Qt::TextWordWrap | Qt::AlignHCenter, nome).height() >
      nm.lineSpacing() * 2) {
    while (!mostrado.isEmpty() &&
           nm.boundingRect(meio, Qt::TextWordWrap | Qt::AlignHCenter, mostrado + u'…').height() >
               nm.lineSpacing() * 2)
      mostrado.chop(1);
    mostrado = mostrado.trimmed() + u'…';
  }
  painter->setFont(nomeFont);
  painter->setPen(ColorsApp::instance().primary);
  painter->drawText(meio, Qt::AlignCenter | Qt::TextWordWrap, mostrado);

  // The bottom line is anchored to the area's bottom edge, whatever height the name takes.
  QRect base(area.left(), area.bottom() - linha3 + 1, area.width(), linha3);
  painter->setFont(regular);
  painter->setPen(texto);
  // The last third takes the remainder. For example, a width of 301 splits into 100, 100 and 101.
  const int terco = base.width() / 3;
  painter->drawText(QRect(base.left(), base.top(), terco, base.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    multiplo(coluna(index, QStringLiteral("desc2"))));
  painter->drawText(QRect(base.left() + terco, base.top(), terco, base.height()),
                    Qt::AlignHCenter | Qt::AlignVCenter, valor(descricao));
  painter->drawText(
      QRect(base.left() + 2 * terco, base.top(), base.width() - 2 * terco, base.height()),
      Qt::AlignRight | Qt::AlignVCenter, estoque(descricao));
}
