#pragma once

#include <QPointer>
#include <QVariant>

#include "features/clientes/cliente_controller.h"
#include "framework/base_state.h"

class QLineEdit;
class Navigator;
class RowListView;
class RowTableModel;
class SearchRow;
class TopBar;

// The customer list ("/cliente"): a search row over the list of customers; tapping one opens
// its detail in the same mode. The mode comes from the argument: a boolean as given (false from
// the home menu: browse), order mode when there is none (the order list shows this page inside
// a dialog of its own, built by ClienteRouter::page with no argument).
//
// Hosted outside the navigator's stack (inside another screen's dialog) the page still opens the
// detail on the navigator it was built with, and its back arrow asks the host to close it
// (fechar()) instead of leaving a screen that is not its own.
class ClientePage : public BaseState<ClienteController> {
  Q_OBJECT
 public:
  ClientePage(ClienteController* controller, const QVariant& arguments, QWidget* parent = nullptr);

  bool isPedido() const { return isPedido_; }
  // The navigator the detail opens on when the page has none among its parents.
  void setNavegador(Navigator* navigator) { navegador_ = navigator; }
  Navigator* navegador() const;

  // Opens the detail of the row at `linha` (a tap on its tile).
  void abrirDetalhe(int linha);

  QLineEdit* campoPesquisa() const;
  RowListView* lista() const { return lista_; }
  RowTableModel* modelo() const { return modelo_; }

 signals:
  // The back arrow while the page is not the navigator's current screen (hosted in a dialog).
  void fechar();
  // The detail opened from this page closed after starting an order (its row); the order
  // editor is open by then.
  void pedidoIniciado(const QVariantMap& pedido);

 protected:
  void onReady() override;

 private:
  void listener(const ClienteState& s);
  void voltar();
  QCoro::Task<void> detalhe(QVariantMap cliente);

  bool isPedido_;
  QPointer<Navigator> navegador_;
  TopBar* topBar_;
  SearchRow* pesquisa_;
  RowListView* lista_;
  RowTableModel* modelo_;
};
