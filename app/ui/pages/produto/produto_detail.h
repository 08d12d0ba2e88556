#pragma once

#include <qcoro/qcorotask.h>

#include <QPixmap>
#include <QString>
#include <QVariant>

#include "features/produto/produto_controller.h"
#include "framework/base_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

// "/produto/detail": one product with its photo, stock and the price tables it may be sold
// under; opened for an order, it takes a table and a quantity and adds the product to the order
// (or, with `edit`, updates the order's item), then closes.
//
// Arguments: a map with `produto` (the product row; when editing, `desc2` is the item's quantity
// and `multi` the product's multiple), `idPedido` (the order id as stored, text; 0 or absent for
// none), `st` (the order's
// ST flag, "1" when absent) and `edit` (false when absent).
class ProdutoDetail : public BaseState<ProdutoController> {
  Q_OBJECT
 public:
  ProdutoDetail(ProdutoController* controller, const QVariant& arguments,
                QWidget* parent = nullptr);

  const Row& produto() const { return produto_; }
  // The order's id as stored; empty when the detail was opened without an order.
  QString idPedido() const { return idPedido_; }
  bool paraPedido() const { return !idPedido_.isEmpty(); }
  QString st() const { return st_; }
  bool edit() const { return edit_; }
  // The opening steps have run (tests wait on it).
  bool aberto() const { return aberto_; }

  // The add button, or Enter in the quantity box.
  QCoro::Task<void> adicionar(bool porEnter = false);
  // Chooses the price table of row `row` of the prices.
  void escolherPreco(int row);

 protected:
  void onReady() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildCabecalho();
  QWidget* buildQuantidade();
  QCoro::Task<void> abrir();
  void listener(const ProdutoState& s);
  void builder(const ProdutoState& s);
  void preencherPrecos(const ProdutoState& s);
  void marcarPrecoSelecionado(const ProdutoState& s);
  void atualizarTotais();
  void mostrarFoto(const ProdutoState& s);
  QString textoPrazo(const Row& preco) const;
  // The order's customer has the table's ST added to the price (the "st" argument "1").
  bool comSt() const;

  Row produto_;
  QString idPedido_;
  QString st_ = QStringLiteral("1");
  bool edit_ = false;
  bool aberto_ = false;
  bool adicionando_ = false;
  bool fechando_ = false;
  QList<Row> prazosMostrados_;
  QString fotoMostrada_;
  QPixmap foto_;

  QLabel* estoque_ = nullptr;
  QToolButton* fotoBotao_ = nullptr;
  QCheckBox* produtoTabela_ = nullptr;
  QLabel* selecione_ = nullptr;
  QStackedWidget* precos_ = nullptr;
  QTableWidget* tabela_ = nullptr;
  QWidget* comboBox_ = nullptr;
  QComboBox* combo_ = nullptr;
  QWidget* vazio_ = nullptr;
  QWidget* blocoQuantidade_ = nullptr;
  QLineEdit* quantidade_ = nullptr;
  QLabel* totalSemSt_ = nullptr;
  QLabel* totalComSt_ = nullptr;
  QPushButton* adicionar_ = nullptr;
  QToolButton* ocultarTeclado_ = nullptr;
};
