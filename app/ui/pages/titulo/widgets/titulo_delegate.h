#pragma once

#include <QStyledItemDelegate>

// Draws a receivables cell: amounts and due dates that were read in red, the customer's name
// semi-bold, every cell centred with `espaco` pixels between columns.
class TituloDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TituloDelegate(QObject* parent = nullptr);

  void setEspaco(int espaco) { espaco_ = espaco; }
  int espaco() const { return espaco_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  int espaco_ = 24;
};
