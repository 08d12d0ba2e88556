#pragma once

#include <QVariant>

#include "features/venda/venda_controller.h"
#include "framework/base_state.h"

class RowListView;
class RowTableModel;
class TopBar;

// "Vendas": the sales summary lines of the last data import, one card per line.
class VendaPage : public BaseState<VendaController> {
  Q_OBJECT
 public:
  VendaPage(VendaController* controller, const QVariant& arguments, QWidget* parent = nullptr);

  RowListView* lista() const { return lista_; }
  RowTableModel* model() const { return model_; }

 protected:
  void onReady() override;

 private:
  void listener(const VendaState& s);
  void build(const VendaState& s);

  TopBar* topBar_;
  RowListView* lista_;
  RowTableModel* model_;
};
