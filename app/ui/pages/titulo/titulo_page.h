#pragma once

#include <QVariant>

#include "features/titulo/titulo_controller.h"
#include "framework/base_state.h"

class QTableView;
class TituloDelegate;
class TituloTableModel;
class TopBar;

// "Lista Titulos": the receivables of every customer with a search over name, tax number and
// amount. The table draws only the rows on screen.
class TituloPage : public BaseState<TituloController> {
  Q_OBJECT
 public:
  TituloPage(TituloController* controller, const QVariant& arguments, QWidget* parent = nullptr);

  QTableView* tabela() const { return tabela_; }
  TituloTableModel* model() const { return model_; }
  TituloDelegate* delegate() const { return delegate_; }

 protected:
  void onReady() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void listener(const TituloState& s);
  void build(const TituloState& s);
  void ajustarColunas();

  TopBar* topBar_;
  QTableView* tabela_;
  TituloTableModel* model_;
  TituloDelegate* delegate_;
};
