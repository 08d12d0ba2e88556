#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The editor's bottom card: "Forma de Pagamento" with the eligible terms (the chosen one with a
// green check), the item count with "Entrega", and the total with "OBS".
class CartaoTotal : public QWidget {
  Q_OBJECT
 public:
  explicit CartaoTotal(QWidget* parent = nullptr);

  // The eligible terms and the chosen one (empty: none chosen).
  void setPrazos(const QList<QVariantMap>& prazos, const QVariantMap& escolhido);
  // "Qtde de Itens: n" and the total's text.
  void setTotais(int quantidade, const QString& total);
  QMenu* menuPrazos() const { return menuPrazos_; }

 signals:
  void prazoEscolhido(const QVariantMap& prazo);
  void entregaPedida();
  void obsPedida();

 private:
  QLabel* rotuloPrazo_;
  QToolButton* prazo_;
  QMenu* menuPrazos_;
  QLabel* qtdeItens_;
  QPushButton* entrega_;
  QLabel* total_;
  QPushButton* obs_;
};
