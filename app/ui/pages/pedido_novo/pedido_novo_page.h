#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariantMap>

#include "features/pedido_novo/pedido_novo_controller.h"
#include "framework/base_state.h"

class BarraOrdenacao;
class CartaoTotal;
class ContentDialog;
class ItemPedidoDelegate;
class ItemPedidoModel;
class PainelFiltro;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RowListView;
class Spinner;
class TopBar;

// "/pedido/new": the order editor. Lists the order's items (sorted and searched), lets the
// representative add, edit and delete items, choose the payment term, enter the delivery address
// and the department notes, switch proposal and sale, change the negotiation, render the quote,
// delete the order and transmit it. Every change is written to the database at once.
class PedidoNovoPage : public BaseState<PedidoNovoController> {
  Q_OBJECT
 public:
  // `arguments`: the order row with the customer's nome, cpf_cnpj and ST.
  PedidoNovoPage(PedidoNovoController* controller, const QVariant& arguments,
                 QWidget* parent = nullptr);

  const QVariantMap& pedido() const { return pedido_; }
  // The fixed expenses added to the total; absent when the session holds one that is no amount.
  const std::optional<Decimal>& despesasFixas() const { return despesasFixas_; }
  QVariantMap endereco() const { return endereco_; }
  PainelFiltro* painel() const { return painel_; }
  ItemPedidoModel* modelo() const { return modelo_; }
  RowListView* lista() const { return lista_; }
  ItemPedidoDelegate* delegate() const { return delegate_; }
  QMenu* menuOrdenacao() const;
  QMenu* menuPrazos() const;

  // What the buttons do (tests drive them directly as well).
  QCoro::Task<void> transmitir();
  QCoro::Task<void> excluir();
  QCoro::Task<void> adicionarProduto();
  QCoro::Task<void> editarItem(QVariantMap item, bool doPainel);
  QCoro::Task<void> deletarItem(QVariantMap item, bool doPainel);
  void abrirOpcoes();
  QCoro::Task<void> abrirEntrega();
  QCoro::Task<void> abrirObs();
  // The search button of the title bar: clears the search and opens or closes the panel.
  void filtering();

  // "Pedidos - TABELA: 7 - Nº: 20240131235959123".
  static QString titulo(const QVariantMap& pedido);
  static const QString kBloqueado;

 signals:
  // The back control: the editor closes, answering true to its opener.
  void voltar();

 protected:
  void onReady() override;
  void onTopAgain() override;

 private:
  void listener(const PedidoNovoState& s);
  void build(const PedidoNovoState& s);
  // Work started from a click or a signal: a failure is logged (see BasePage::guarded).
  void iniciar(QCoro::Task<void> trabalho);
  void setPedido(const QVariantMap& pedido);
  bool enviado() const;
  QString id() const;
  QString st() const;
  void limparFiltro();
  QCoro::Task<void> gerarPdf(bool download);
  QCoro::Task<void> trocarNegociacao();
  QCoro::Task<void> alternarVenda();
  void escolherPrazo(const QVariantMap& prazo);
  void fecharOpcoes();
  QCoro::Task<void> carregarEndereco();

  QVariantMap pedido_;
  std::optional<Decimal> despesasFixas_;
  QVariantMap endereco_;
  bool isFilter_ = false;
  bool animation_ = false;

  TopBar* topBar_;
  QToolButton* pesquisar_;
  QWidget* corpo_;
  QPushButton* transmitir_;
  QPushButton* excluir_;
  QLabel* nome_;
  QPushButton* opcoes_;
  QPushButton* adicionar_;
  Spinner* carregando_;
  BarraOrdenacao* ordenacao_;
  QStackedWidget* listaOuVazio_;
  ItemPedidoModel* modelo_;
  ItemPedidoDelegate* delegate_;
  RowListView* lista_;
  CartaoTotal* cartao_;
  PainelFiltro* painel_;
  QPointer<ContentDialog> opcoesDialogo_;
};
