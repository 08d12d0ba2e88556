#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariant>

#include "features/produto/produto_controller.h"
#include "framework/base_state.h"

class FiltroChip;
class ProdutoTile;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class RowListView;
class RowTableModel;

// "/produto": the product list. Searches by code or name (Enter, the magnifier, the clear
// button or a filter chip; typing alone searches nothing), filters by class or the order's mix,
// fills the box from the scanner, and opens the detail of a product to look at it or, for an
// order, to add it.
//
// Arguments: a map with `id` (the order id as stored, text; 0 or absent from the home menu) and
// `ST` (the order's ST flag, "1" when absent).
class ProdutoPage : public BaseState<ProdutoController> {
  Q_OBJECT
 public:
  ProdutoPage(ProdutoController* controller, const QVariant& arguments, QWidget* parent = nullptr);

  // The order's id as stored; empty when the list was opened without an order.
  QString idPedido() const { return idPedido_; }
  bool paraPedido() const { return !idPedido_.isEmpty(); }
  QString st() const { return st_; }
  bool isAlfa() const { return isAlfa_; }
  bool isInit() const { return isInit_; }
  QString subFilter() const { return subFilter_; }

  // Searches with the box's text, the mode, the filter and the order.
  void buscar();
  // Switches the search mode (stored under "tipoteclado"); the box lets go of the focus for a
  // moment so that the on-screen keyboard of the new kind comes up.
  void trocarTeclado(bool alfa);
  // The barcode action: a code read replaces the box's text (nothing is searched); a cancelled
  // scan changes nothing.
  QCoro::Task<void> escanear();

  static constexpr int kTrocaTecladoMs = 380;

 protected:
  void onReady() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildBusca();
  QWidget* buildFiltros();
  QWidget* buildModo();
  void listener(const ProdutoState& s);
  void builder(const ProdutoState& s);
  void alternarFiltro(const QString& filtro);
  void mostrarModo();
  void focarBusca();
  // A search the screen makes by itself (after the detail closes): never opens a product alone.
  void recarregar();
  QCoro::Task<void> abrirProduto(int row);
  QCoro::Task<void> abrirDetalhe(Row produto, bool automatico);

  QString idPedido_;
  QString st_ = QStringLiteral("1");
  bool isAlfa_ = false;
  bool isInit_ = false;
  QString subFilter_;
  // Set by a search with a non-empty text: a single product found then opens by itself.
  bool abrirSozinho_ = false;
  bool abrindo_ = false;
  // The loader took the focus (and with it the selection) while searching: given back after.
  bool focarAposBusca_ = false;

  QLineEdit* busca_ = nullptr;
  QList<FiltroChip*> chips_;
  QRadioButton* num_ = nullptr;
  QRadioButton* alf_ = nullptr;
  QCheckBox* inicio_ = nullptr;
  RowListView* lista_ = nullptr;
  RowTableModel* model_ = nullptr;
  ProdutoTile* tile_ = nullptr;
};
