/*
 * Paints each customer row as a two-line tile and supplies the list's accessible text. Cells are
 * read by column name through RowTableModel::roleOf, so another model type or a missing column
 * yields an empty string. The title is the formatted document and the subtitle the title-cased
 * name, each cut with an ellipsis to fit its line.
 */
#include "pages/clientes/widgets/cliente_tile.h"

#include <QPainter>

#include "extensions/formatter_extension.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

namespace {
QString coluna(const QModelIndex& index, const QString& nome) {
  const auto* model = qobject_cast<const RowTableModel*>(index.model());
  if (!model) return {};
  const int role = model->roleOf(nome);
  // A negative role means the model has no column of that name.
  return role < 0 ? QString() : index.data(role).toString();
}
}  // namespace

ClienteTile::ClienteTile(QObject* parent)
    : TileDelegate(kAltura, parent),
      tituloFont_(TextStyles::textMedium(16)),
      subtituloFont_(TextStyles::textRegular(14)) {}

QString ClienteTile::titulo(const QString& cpfCnpj) {
  return formatCPFOrCNPJ(cpfCnpj);
}

QString ClienteTile::subtitulo(const QString& nome) {
  return toTitleCase(nome);
}

QString ClienteTile::textoAcessivel(const QModelIndex& index) {
  return titulo(coluna(index, QStringLiteral("cpf_cnpj"))) + QStringLiteral(", ") +
         subtitulo(coluna(index, QStringLiteral("nome")));
}

void ClienteTile::paintTile(QPainter* painter, const QRect& rect, const QModelIndex& index,
                            const QStyleOptionViewItem&) const {
  // For a 64-pixel row the padded area is 48 high with its middle 24 below the top, so each line
  // gets 24 pixels.
  const QRect area = rect.adjusted(16, 8, -16, -8);
  const int meio = area.top() + area.height() / 2;
  const QRect linha1(area.left(), area.top(), area.width(), meio - area.top());
  const QRect linha2(area.left(), meio, area.width(), area.bottom() - meio + 1);

  painter->setFont(tituloFont_);
  painter->setPen(ColorsApp::instance().primary);
  const QString t = titulo(coluna(index, QStringLiteral("cpf_cnpj")));
  // Text wider than the line is cut at the right with an ellipsis rather than drawn past the
  // tile's edge.
  painter->drawText(linha1, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(tituloFont_).elidedText(t, Qt::ElideRight, linha1.width()));

  painter->setFont(subtituloFont_);
  painter->setPen(ColorsApp::instance().grey800);
  const QString s = subtitulo(coluna(index, QStringLiteral("nome")));
  painter->drawText(linha2, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(subtituloFont_).elidedText(s, Qt::ElideRight, linha2.width()));
}
