#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "features/clientes/cliente_controller.h"
#include "framework/base_state.h"

class ClienteCard;
class ContentDialog;
class QPushButton;
class TitulosClienteModel;
class TitulosClienteTable;
class TopBar;

// The customer detail ("/cliente/detail"): the customer's card, its open receivables and, in
// order mode, the button that starts a new order for it. After the first frame it loads the
// receivables and runs the pre-order check; the reasons found open "Motivo de Negativa".
// Arguments: a map with `cliente` (the customer's row) and `isPedido` (absent: browse mode).
class ClienteDetail : public BaseState<ClienteController> {
  Q_OBJECT
 public:
  ClienteDetail(ClienteController* controller, const QVariant& arguments,
                QWidget* parent = nullptr);

  const QVariantMap& cliente() const { return cliente_; }
  bool isPedido() const { return isPedido_; }
  ClienteCard* card() const { return card_; }
  TitulosClienteTable* tabela() const { return tabela_; }
  TitulosClienteModel* titulos() const { return titulosModel_; }

  // The colour legend of the card.
  void abrirLegenda();
  // The order button: asks "Criar Pedido" and starts the order on "Sim".
  QCoro::Task<void> confirmarPedido();

 protected:
  void onReady() override;

 private:
  void listener(const ClienteState& s);
  void build(const ClienteState& s);
  void mostrarMotivos(const QStringList& motivos);
  void abrirPedido(const QVariantMap& pedido);

  QVariantMap cliente_;
  bool isPedido_;
  TopBar* topBar_;
  ClienteCard* card_;
  TitulosClienteModel* titulosModel_;
  TitulosClienteTable* tabela_;
  QPushButton* botaoPedido_ = nullptr;
  QPointer<ContentDialog> motivos_;
};
