#pragma once

#include <QAbstractListModel>
#include <functional>

#include "local/row_table.h"

// A list model over a RowTable: the view asks only for the rows it draws, so a list of a hundred
// thousand rows costs the rows on screen, not one widget or one map per row.
//   RowRole          -> the whole row (QVariantMap, as DatabaseHelper gives rows)
//   ColumnRole + c   -> the text of column c (RowTable::columnIndex)
//   Qt::AccessibleTextRole -> what a screen reader reads of the row (setAccessibleText)
class RowTableModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Roles { RowRole = Qt::UserRole + 1, ColumnRole = Qt::UserRole + 100 };

  explicit RowTableModel(QObject* parent = nullptr);

  // Shows `rows`; nothing happens when they equal the rows shown.
  void setRows(const RowTable& rows);
  const RowTable& rows() const { return rows_; }
  // The role that gives the text of the column named `name`; -1 when there is none.
  int roleOf(const QString& name) const;

  // The row's text for screen readers, as its tile shows it; asked only for the rows read.
  using TextOf = std::function<QString(const QModelIndex&)>;
  void setAccessibleText(TextOf textOf) { textOf_ = std::move(textOf); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  RowTable rows_;
  TextOf textOf_;
};
