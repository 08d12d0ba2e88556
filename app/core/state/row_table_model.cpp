/*
 * Serves a RowTable to views by role, resetting the whole model whenever the rows change.
 */
#include "state/row_table_model.h"

RowTableModel::RowTableModel(QObject* parent) : QAbstractListModel(parent) {}

void RowTableModel::setRows(const RowTable& rows) {
  // Equal rows skip the reset, so views are not rebuilt needlessly.
  if (rows == rows_) return;
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int RowTableModel::roleOf(const QString& name) const {
  const int c = rows_.columnIndex(name);
  return c < 0 ? -1 : ColumnRole + c;
}

int RowTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == RowRole) return rows_.row(index.row());
  // Every role from ColumnRole up reads column role - ColumnRole; ColumnRole + 2 reads column 2.
  if (role >= ColumnRole) return rows_.value(index.row(), role - ColumnRole);
  if (role == Qt::AccessibleTextRole && textOf_) return textOf_(index);
  return {};
}
