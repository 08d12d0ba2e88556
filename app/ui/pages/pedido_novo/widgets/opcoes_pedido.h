#pragma once

#include <QWidget>

class QLineEdit;

// The contents of the editor's "Opções" dialog: the e-mail field, "Gerar PDF", "Trocar
// Negociação", "Download Pedido", the proposal / sale switch (only for an order not sent yet:
// "Transformar em Venda" for a proposal, "Voltar para Proposta" for a sale) and "Fechar".
class OpcoesPedido : public QWidget {
  Q_OBJECT
 public:
  OpcoesPedido(const QString& envio, const QString& situacao, QWidget* parent = nullptr);

  // A well-formed e-mail address: a local part, "@", and a domain ending in a label of two or
  // more letters, or an IPv4 address in brackets.
  static bool emailValido(const QString& email);

 signals:
  void gerarPdf();
  void trocarNegociacao();
  void downloadPedido();
  void transformar();
  void fechar();
};
