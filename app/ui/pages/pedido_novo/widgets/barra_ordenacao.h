#pragma once

#include <QToolButton>

class QMenu;

// The editor's sort bar: "Ordenação: <option>" across the list, opening the sort options
// ("Original", "Descrição ASC", ...) as wide as the bar.
class BarraOrdenacao : public QToolButton {
  Q_OBJECT
 public:
  explicit BarraOrdenacao(QWidget* parent = nullptr);

  // Shows the option in force.
  void setOrdem(const QString& opcao);
  QMenu* menuOrdenacao() const { return menu_; }

 signals:
  // The representative picked `opcao` from the menu.
  void ordemEscolhida(const QString& opcao);

 private:
  QMenu* menu_;
};
