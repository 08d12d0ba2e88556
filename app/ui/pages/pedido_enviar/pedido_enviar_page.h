#pragma once

#include <qcoro/qcorotask.h>

#include "features/pedido_enviar/pedido_enviar_controller.h"
#include "framework/base_state.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class PedidoListModel;
class Spinner;
class TopBar;

// "Pedidos pendentes de Envio": the sales orders not yet sent, and the button that sends them.
class PedidoEnviarPage : public BaseState<PedidoEnviarController> {
  Q_OBJECT
 public:
  explicit PedidoEnviarPage(PedidoEnviarController* controller, QWidget* parent = nullptr);

  PedidoListModel* model() const { return model_; }
  // What "Enviar Pedidos" does; completes when the banner is up and the list is reloaded.
  QCoro::Task<void> enviarPedidos();

 signals:
  // The back control: the screen closes, answering true to its opener.
  void voltar();

 protected:
  void onReady() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void listener(const PedidoEnviarState& s);
  void build(const PedidoEnviarState& s);
  void placeButton();

  TopBar* topBar_;
  QStackedWidget* body_;
  Spinner* spinner_;
  QWidget* listaBox_;
  QListView* lista_;
  QLabel* vazio_;
  PedidoListModel* model_;
  QPushButton* enviar_;
};
