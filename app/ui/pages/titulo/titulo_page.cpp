/*
 * Lists the receivables in a table. The search row sends its text straight to the controller, and
 * each state the controller emits replaces the model's rows. A delegate paints the cells with
 * spacing between columns and red text for highlighted rows. Loading starts in onReady. Column
 * widths are recomputed from the viewport width whenever the page or the viewport resizes: four
 * columns get fixed shares and Nome stretches.
 */
#include "pages/titulo/titulo_page.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/titulo/titulo_table_model.h"
#include "framework/navigator.h"
#include "pages/titulo/widgets/titulo_delegate.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "widgets/search_row.h"
#include "widgets/top_bar.h"

namespace {

constexpr SearchRow::Setup kBusca{"Dados Titulos", "Pesquise pelo nome, CNPJ ou valor", "busca",
                                  "limpar", "pesquisar"};

// Share of the table's width of "Pedido", "Total", "Parcela" and "Vencimento"; "Nome" takes
// what is left.
constexpr double kLarguras[] = {0.14, 0.18, 0.12, 0.16};

}  // namespace

TituloPage::TituloPage(TituloController* controller, const QVariant& arguments, QWidget* parent)
    : BaseState<TituloController>(controller, parent) {
  Q_UNUSED(arguments);
  setObjectName("titulo_page");
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  topBar_ = new TopBar("Lista Titulos", this, ColorsApp::instance().primary);
  // Back pops the navigator only when the page has one.
  connect(topBar_, &TopBar::backClicked, this, [this] {
    if (auto* nav = navigator()) nav->pop();
  });
  layout->addWidget(topBar_);
  // Enter, the magnifier and "Limpar" search at once.
  auto* busca = new SearchRow(kBusca, this);
  // Each submission goes directly to the controller's pesquisar, with no local filtering.
  connect(busca, &SearchRow::submitted, controller, &TituloController::pesquisar);
  layout->addWidget(busca);

  model_ = new TituloTableModel(this);
  delegate_ = new TituloDelegate(this);
  tabela_ = new QTableView(this);
  tabela_->setObjectName("tabela_titulos");
  tabela_->setModel(model_);
  tabela_->setItemDelegate(delegate_);
  // Cells are read-only and cannot be selected, so the delegate never needs to draw a selection.
  tabela_->setSelectionMode(QAbstractItemView::NoSelection);
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Read with the arrows; Tab leaves it.
  tabela_->setFocusPolicy(Qt::StrongFocus);
  tabela_->setTabKeyNavigation(false);
  tabela_->setAccessibleName(QStringLiteral("Lista Titulos"));
  tabela_->setShowGrid(false);
  tabela_->setWordWrap(false);
  tabela_->setFrameShape(QFrame::NoFrame);
  tabela_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabela_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  tabela_->setAlternatingRowColors(true);
  QPalette pal = tabela_->palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::AlternateBase, ColorsApp::instance().grey200);
  tabela_->setPalette(pal);
  // Every row the same height and no column measured from its contents: the view places two
  // hundred thousand rows without asking the model for any of them.
  QHeaderView* linhas = tabela_->verticalHeader();
  linhas->hide();
  linhas->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is a fixed 44 pixels high, which is what lets the view skip measuring rows.
  linhas->setDefaultSectionSize(44);
  QHeaderView* cabecalho = tabela_->horizontalHeader();
  cabecalho->setObjectName("cabecalho_titulos");
  cabecalho->setFont(TextStyles::textSemiBold(13));
  cabecalho->setDefaultAlignment(Qt::AlignCenter);
  cabecalho->setHighlightSections(false);
  // Header clicks do nothing, so the columns cannot be sorted from the header.
  cabecalho->setSectionsClickable(false);
  cabecalho->setMinimumSectionSize(40);
  cabecalho->setFixedHeight(44);
  cabecalho->setStyleSheet(
      "QHeaderView::section{background:white;border:none;border-bottom:1px solid " +
      ColorsApp::css(ColorsApp::instance().grey300) +
      ";"
      "color:" +
      ColorsApp::css(ColorsApp::instance().grey800) + ";padding:0 4px;}");
  layout->addWidget(tabela_, 1);
  // The columns follow the room the table has (a scroll bar appearing takes some of it).
  tabela_->viewport()->installEventFilter(this);

  // The middle lambda returns true for the initial, loaded and error statuses and false for any
  // other. build replaces the model's whole row set, and listener hands every state it gets to
  // followStatus.
  consume([this](const TituloState& s) { listener(s); },
          [](const TituloState& s) {
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const TituloState& s) { build(s); });
  // This first call sizes the columns before any resize. If the viewport still has zero width,
  // only the spacing is set and the sizing waits for the viewport's first resize.
  ajustarColunas();
}

void TituloPage::listener(const TituloState& s) {
  followStatus(s);
}

void TituloPage::build(const TituloState& s) {
  model_->setTitulos(s.titulos);
}

void TituloPage::onReady() {
  // The load is requested here, once the page is ready, rather than in the constructor.
  controller().findTitulosByCNPJ();
}

void TituloPage::resizeEvent(QResizeEvent* event) {
  BaseState<TituloController>::resizeEvent(event);
  ajustarColunas();
}

bool TituloPage::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on to the base filter rather than consumed, so the viewport still handles
  // its own resize.
  if (watched == tabela_->viewport() && event->type() == QEvent::Resize) ajustarColunas();
  return BaseState<TituloController>::eventFilter(watched, event);
}

void TituloPage::ajustarColunas() {
  // A window whose shorter side is below 600 (a small screen) keeps the columns close.
  const QWidget* janela = window();
  const QSize tamanho = janela ? janela->size() : size();
  // For example, a 1024 by 580 window has a shorter side of 580, so the spacing is 6. A 1280 by
  // 800 window gives 24.
  delegate_->setEspaco(std::min(tamanho.width(), tamanho.height()) < 600 ? 6 : 24);

  const int largura = tabela_->viewport()->width();
  if (largura <= 0) return;
  QHeaderView* cabecalho = tabela_->horizontalHeader();
  // The resize modes are set again on every call, so each column's mode always matches its role
  // here.
  cabecalho->setSectionResizeMode(TituloTableModel::Nome, QHeaderView::Stretch);
  for (int i = 0; i < 4; ++i) {
    const int coluna = TituloTableModel::Pedido + i;
    cabecalho->setSectionResizeMode(coluna, QHeaderView::Fixed);
    // The widths are rounded from the viewport width. For example, at 1000 pixels Pedido is 140,
    // Total 180, Parcela 120 and Vencimento 160, and Nome stretches over the remaining 400.
    cabecalho->resizeSection(coluna, int(std::lround(largura * kLarguras[i])));
  }
  // The viewport is repainted so the delegate's new spacing shows even when no width changed.
  tabela_->viewport()->update();
}
