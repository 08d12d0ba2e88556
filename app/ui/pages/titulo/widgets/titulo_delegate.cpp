/*
 * Styles the receivables cells. Highlighted rows get red text and the rest black, the Nome column
 * uses a semi-bold font, and focus and selection states are dropped. Each cell is inset by the
 * column spacing before the base class paints it.
 */
#include "pages/titulo/widgets/titulo_delegate.h"

#include <QPainter>

#include "features/titulo/titulo_table_model.h"
#include "theme/text_styles.h"

namespace {
const QColor kVermelho(0xF4, 0x43, 0x36);
}

TituloDelegate::TituloDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TituloDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The model marks rows to highlight through DestaqueRole; those rows are drawn in red.
  if (index.data(TituloTableModel::DestaqueRole).toBool())
    option->palette.setColor(QPalette::Text, kVermelho);
  else
    option->palette.setColor(QPalette::Text, Qt::black);
  if (index.column() == TituloTableModel::Nome) option->font = TextStyles::textSemiBold(13);
  // Clearing these states keeps cells free of a focus frame or selection colour even while the
  // table has the keyboard focus.
  option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
}

void TituloDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  // Half the space between columns on each side of the cell.
  QStyleOptionViewItem cell(option);
  // When the spacing is odd, the extra pixel goes to the right. For example, a spacing of 7 gives
  // 3 pixels on the left and 4 on the right.
  const int meio = espaco_ / 2;
  cell.rect = option.rect.adjusted(meio, 0, -(espaco_ - meio), 0);
  QStyledItemDelegate::paint(painter, cell, index);
}
