/*
 * Builds the sales summary screen: a top bar whose back button pops the navigator, over a list
 * view that shows each model row as a card drawn by ResumoDelegate. States arrive through consume:
 * each one goes to listener, which hands it to followStatus, and build replaces the model rows
 * with the state's summary lines. onReady starts the load by asking the controller for the
 * summaries.
 */
#include "pages/venda/venda_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/navigator.h"
#include "pages/venda/widgets/resumo_delegate.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "widgets/row_list_view.h"
#include "widgets/top_bar.h"

namespace {

// RESUMO has one column, `mensagem`: the first of every row.
constexpr int kMensagem = RowTableModel::ColumnRole + 0;

}  // namespace

VendaPage::VendaPage(VendaController* controller, const QVariant& arguments, QWidget* parent)
    : BaseState<VendaController>(controller, parent) {
  Q_UNUSED(arguments);
  setObjectName("venda_page");
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  topBar_ = new TopBar("Vendas", this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, [this] {
    // navigator() may be null, and then the back button does nothing.
    if (auto* nav = navigator()) nav->pop(true);
  });
  layout->addWidget(topBar_);

  model_ = new RowTableModel(this);
  lista_ = new RowListView(this);
  lista_->setObjectName("lista_resumo");
  lista_->setAccessibleName(QStringLiteral("Resumo de vendas"));
  // Each line is its message.
  model_->setAccessibleText([](const QModelIndex& i) { return i.data(kMensagem).toString(); });
  lista_->setModel(model_);
  // The delegate reads the same role as the accessible text, so the card and what is read aloud
  // show one string.
  lista_->setItemDelegate(new ResumoDelegate(kMensagem, lista_));
  lista_->setSpacing(0);
  lista_->setContentsMargins(0, 8, 0, 8);
  layout->addWidget(lista_, 1);

  consume([this](const VendaState& s) { listener(s); },
          [](const VendaState& s) {
            // Answers true for the initial, loaded and error statuses and false for any other.
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const VendaState& s) { build(s); });
}

void VendaPage::listener(const VendaState& s) {
  followStatus(s);
}

void VendaPage::build(const VendaState& s) {
  model_->setRows(s.resumo);
}

void VendaPage::onReady() {
  controller().findResumosVenda();
}
