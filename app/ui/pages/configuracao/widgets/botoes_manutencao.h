#pragma once

#include <QWidget>

class QLineEdit;

// The settings' maintenance actions: "Pegar Faixa Quorvo", "Baixar Fotos", "Enviar Backup
// Local", "Restaurar Backup Local", and the next order number ("Dados Faixa Pedido", digits
// only, with "Limpar") with "Alterar Faixa Pedido".
class BotoesManutencao : public QWidget {
  Q_OBJECT
 public:
  explicit BotoesManutencao(QWidget* parent = nullptr);

  // The next order number as typed.
  QString faixa() const;
  void setFaixa(const QString& texto);

 signals:
  void pegarFaixa();
  void baixarFotos();
  void enviarBackup();
  void restaurarBackup();
  // "Alterar Faixa Pedido", or Enter in the number's field.
  void alterarFaixa();

 private:
  QLineEdit* faixaPedido_;
};
