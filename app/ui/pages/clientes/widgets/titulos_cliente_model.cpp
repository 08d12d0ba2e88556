/*
 * Table model for one customer's receivables: one row per map, five fixed columns. setTitulos
 * replaces the rows inside a model reset and works out each row's overdue flag once against the
 * given instant, so data() never reads the clock. The flags live in a parallel list kept index for
 * index with the rows. data() formats cells through PendenciasCliente and sets colour, font and
 * centring by column; headerData gives the titles for the horizontal header only.
 */
#include "pages/clientes/widgets/titulos_cliente_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "features/clientes/pendencias_cliente.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

TitulosClienteModel::TitulosClienteModel(QObject* parent) : QAbstractTableModel(parent) {}

void TitulosClienteModel::setTitulos(const QList<QVariantMap>& titulos, const QDateTime& agora) {
  beginResetModel();
  titulos_ = titulos;
  // Rebuilt in the same order as titulos_, so flag i belongs to row i.
  vencidos_.clear();
  for (const QVariantMap& t : titulos_)
    vencidos_.append(
        PendenciasCliente::vencido(t.value(QStringLiteral("VENCIMENTO")).toString(), agora));
  endResetModel();
}

bool TitulosClienteModel::vencido(int row) const {
  // A row outside the list counts as not overdue.
  return vencidos_.value(row, false);
}

int TitulosClienteModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : int(titulos_.size());
}

int TitulosClienteModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Colunas;
}

QVariant TitulosClienteModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty value; a column past Emissao gives nothing in every role
  // except foreground, font and alignment, which are not checked by column.
  if (!index.isValid() || index.row() >= titulos_.size()) return {};
  const QVariantMap& t = titulos_.at(index.row());
  const int coluna = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (coluna) {
        case Cobranca:
          return t.value(QStringLiteral("PEDIDO")).toString();
        case Total:
          return PendenciasCliente::textoValor(t.value(QStringLiteral("TOTAL")));
        case Parcela:
          return t.value(QStringLiteral("PARCELA")).toString();
        case Vencto:
          return PendenciasCliente::textoData(t.value(QStringLiteral("VENCIMENTO")).toString());
        case Emissao:
          return PendenciasCliente::textoData(t.value(QStringLiteral("EMISSAO")).toString());
      }
      // An unknown column leaves the switch with no display text.
      break;
    case Qt::ForegroundRole:
      if (coluna == Total) return QBrush(ColorsApp::instance().red);
      if (coluna == Vencto)
        return QBrush(vencido(index.row()) ? ColorsApp::instance().red : QColor(Qt::black));
      if (coluna == Emissao) return QBrush(ColorsApp::instance().green800);
      // Every column not matched above uses grey900.
      return QBrush(ColorsApp::instance().grey900);
    case Qt::BackgroundRole:
      if (coluna == Total) return QBrush(ColorsApp::instance().grey200);
      // Only Total gets a background; the other columns keep the view's default.
      break;
    case Qt::FontRole:
      return coluna == Vencto ? TextStyles::textBold(14) : TextStyles::textRegular(14);
    case Qt::TextAlignmentRole:
      // Every cell is centred.
      return int(Qt::AlignCenter);
  }
  return {};
}

QVariant TitulosClienteModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    static const char16_t* const nomes[] = {u"Cobrança", u"Total", u"Parcela", u"Vencto",
                                            u"Emissão"};
    // The bound check keeps nomes in range; its order must follow the Coluna enum.
    if (section >= 0 && section < Colunas) return QString::fromUtf16(nomes[section]);
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == Qt::FontRole) return TextStyles::textMedium(13);
  return {};
}
