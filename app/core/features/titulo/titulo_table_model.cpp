/*
 * Shows the receivables RowTable as a five-column Qt table. setTitulos maps each screen column to
 * its RowTable column by the names in kColunas, once per reset. data reads the raw text through
 * that map and formats Total and Vencimento on each request, falling back to the stored text.
 */
#include "features/titulo/titulo_table_model.h"

#include "features/titulo/titulo_formato.h"

namespace {

const char* const kCabecalhos[] = {"Nome", "Pedido", "Total", "Parcela", "Vencimento"};
const char* const kColunas[] = {"nome", "PEDIDO", "TOTAL", "PARCELA", "VENCIMENTO"};

}  // namespace

TituloTableModel::TituloTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TituloTableModel::setTitulos(const RowTable& titulos) {
  // Equal rows skip the reset, so a repeated answer does not make the view rebuild.
  if (titulos == titulos_) return;
  beginResetModel();
  titulos_ = titulos;
  for (int c = 0; c < ColunaCount; ++c)
    origem_[c] = titulos_.columnIndex(QString::fromLatin1(kColunas[c]));
  endResetModel();
}

int TituloTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(titulos_.size());
}

int TituloTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColunaCount;
}

QVariant TituloTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= titulos_.size() || index.column() >= ColunaCount)
    return {};
  const int coluna = index.column();
  // Alignment is answered before the role filter, so every valid cell is centred.
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != DestaqueRole) return {};

  const int origem = origem_[coluna];
  const QString texto = origem < 0 ? QString() : titulos_.value(index.row(), origem).toString();
  std::optional<QString> formatado;
  if (coluna == Total) formatado = TituloFormato::total(texto);
  if (coluna == Vencimento) formatado = TituloFormato::vencimento(texto);
  // True only when the formatter read the value: a Vencimento of 31012024 is highlighted, one of
  // 310 is not.
  if (role == DestaqueRole) return formatado.has_value();
  if (role == Qt::ToolTipRole) return coluna == Nome ? texto : QVariant();
  return formatado.value_or(texto);
}

QVariant TituloTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColunaCount) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kCabecalhos[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}
