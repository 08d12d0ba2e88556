#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariantMap>
#include <functional>

#include "features/pedido/pedido_controller.h"
#include "framework/base_state.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class ModalOverlay;
class PedidoListModel;
class RowListView;
class SearchRow;
class TopBar;

// "/pedido": every order kept on this machine that was not removed, newest first, with a search
// by customer; a card opens the order in the editor, "Criar Pedido" starts a new one from the
// customer list shown in a dialog over this screen.
class PedidoPage : public BaseState<PedidoController> {
  Q_OBJECT
 public:
  // Builds the customer list (in order mode) that "Criar Pedido" shows. The page it gives is
  // expected to signal fechar() (its back arrow) and pedidoIniciado(QVariantMap) (an order was
  // started and its editor is open): either closes the dialog.
  using ListaClientes = std::function<QWidget*()>;

  PedidoPage(PedidoController* controller, ListaClientes listaClientes = {},
             QWidget* parent = nullptr);

  PedidoListModel* model() const { return model_; }
  QListView* lista() const;
  QLineEdit* pesquisa() const;
  // The dialog holding the customer list, while it is open.
  QWidget* dialogoClientes() const;

  // What a tap on a card does: the editor on that order; the list loads again whenever this
  // screen is on top again (no search text).
  QCoro::Task<void> abrirPedido(QVariantMap pedido);
  // "Criar Pedido".
  void criarPedido();

 signals:
  // The back control: the screen closes, answering true to its opener.
  void voltar();

 private slots:
  void fecharDialogoClientes();

 protected:
  void onReady() override;
  void onTopAgain() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void listener(const PedidoState& s);
  void build(const PedidoState& s);
  void posicionar();

  ListaClientes listaClientes_;
  TopBar* topBar_;
  SearchRow* pesquisa_;
  QLabel* verificando_;
  QLabel* vazio_;
  QWidget* caixaLista_;
  RowListView* lista_;
  PedidoListModel* model_;
  QPushButton* criar_;
  QPointer<ModalOverlay> dialogoClientes_;
};
