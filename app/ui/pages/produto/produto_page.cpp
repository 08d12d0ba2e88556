#include "pages/produto/produto_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "features/produto/produto_regras.h"
#include "framework/navigator.h"
#include "pages/produto/widgets/filtro_chip.h"
#include "pages/produto/widgets/produto_tile.h"
#include "state/row_table_model.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "util/diagnostic_log.h"
#include "widgets/row_list_view.h"
#include "widgets/scanner/scanner_screen.h"
#include "widgets/search_row.h"
#include "widgets/top_bar.h"

namespace {

constexpr SearchRow::Setup kBusca{"Dados Produtos", "Pesquise pelo nome, descricao ou código",
                                  "busca_produto", "limpar", "pesquisar"};

QToolButton* botaoIcone(PaintedIcons::Glyph glyph, const QColor& cor, const QString& dica,
                        const char* nome, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(nome);
  b->setIcon(PaintedIcons::icon(glyph, cor));
  b->setIconSize(QSize(24, 24));
  b->setToolTip(dica);
  b->setAccessibleName(dica);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  // Reached with Tab, but a tap leaves the keyboard where it is (in the search box, for the
  // scanner that types into it).
  b->setFocusPolicy(Qt::TabFocus);
  b->setFixedSize(44, 44);
  return b;
}

// A key a keyboard-wedge scanner (or the representative) types: text, not a shortcut.
bool teclaDeTexto(const QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint() && t != u" ";
}

}  // namespace

ProdutoPage::ProdutoPage(ProdutoController* controller, const QVariant& arguments, QWidget* parent)
    : BaseState<ProdutoController>(controller, parent) {
  setObjectName("produto_page");
  setAutoFillBackground(true);
  const QVariantMap args = arguments.toMap();
  // Text as stored: a 17-digit local id, or a number with a leading zero, stays whole.
  idPedido_ = ProdutoRegras::idPedido(args.value(QStringLiteral("id")));
  const QVariant st = args.value(QStringLiteral("ST"));
  st_ = st.isNull() ? QStringLiteral("1") : st.toString();
  isAlfa_ = this->controller().tipoTeclado();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TopBar(QStringLiteral("Lista Produto"), this, ColorsApp::instance().primary);
  auto* scan = botaoIcone(PaintedIcons::Glyph::Barcode, Qt::black,
                          QStringLiteral("Escanear Produto"), "escanear", bar);
  connect(scan, &QToolButton::clicked, this, [this] { escanear(); });
  scan->installEventFilter(this);
  bar->addActionWidget(scan);
  connect(bar, &TopBar::backClicked, this, [this] {
    if (auto* nav = navigator()) nav->pop();
  });
  layout->addWidget(bar);
  // Enter, the magnifier and "Limpar" search at once, with the mode, the filter and the order.
  auto* linhaBusca = new SearchRow(kBusca, this);
  busca_ = linhaBusca->field();
  connect(linhaBusca, &SearchRow::submitted, this, &ProdutoPage::buscar);
  // What a scanner types while "Limpar" or the magnifier has the focus goes to the box.
  linhaBusca->clearButton()->installEventFilter(this);
  linhaBusca->searchButton()->installEventFilter(this);
  layout->addWidget(linhaBusca);
  layout->addWidget(buildFiltros());
  layout->addWidget(buildModo());

  model_ = new RowTableModel(this);
  lista_ = new RowListView(this);
  lista_->setObjectName("lista_produtos");
  lista_->setAccessibleName(QStringLiteral("Lista de produtos"));
  tile_ = new ProdutoTile(lista_);
  tile_->setDestaque(this->controller().mostrarDestaque());
  lista_->setItemDelegate(tile_);
  model_->setAccessibleText(&ProdutoTile::textoAcessivel);
  lista_->setModel(model_);
  lista_->installEventFilter(this);
  connect(lista_, &RowListView::rowActivated, this, [this](int row) { abrirProduto(row); });
  layout->addWidget(lista_, 1);

  mostrarModo();
  consume([this](const ProdutoState& s) { listener(s); },
          [](const ProdutoState& s) {
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const ProdutoState& s) { builder(s); });
  busca_->setFocus();
}

QWidget* ProdutoPage::buildFiltros() {
  auto* row = new QWidget(this);
  row->setObjectName("linha_filtros");
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 4, 12, 4);
  struct Chip {
    const char* texto;
    const char* filtro;
    QColor cor;
  };
  QList<Chip> lista = {{"Promoções", "P", ColorsApp::instance().red100},
                       {"Queima", "Q", ColorsApp::instance().red100},
                       {"Novidades", "N", ColorsApp::instance().green100}};
  // The mix comes from the order being edited: there is none from the home menu.
  if (paraPedido()) lista.append({"Mix", "M", ColorsApp::instance().grey300});
  h->addStretch(1);
  for (const Chip& c : lista) {
    auto* chip =
        new FiltroChip(QString::fromUtf8(c.texto), QString::fromLatin1(c.filtro), c.cor, row);
    chip->setObjectName(QStringLiteral("chip_") + QString::fromLatin1(c.filtro));
    connect(chip, &FiltroChip::clicked, this, [this, chip] { alternarFiltro(chip->filtro()); });
    chip->installEventFilter(this);
    chips_.append(chip);
    h->addWidget(chip);
    h->addStretch(1);
  }
  return row;
}

QWidget* ProdutoPage::buildModo() {
  auto* row = new QWidget(this);
  row->setObjectName("linha_modo");
  row->setAttribute(Qt::WA_StyledBackground);
  row->setStyleSheet("#linha_modo{background:" + ColorsApp::css(ColorsApp::instance().grey200) +
                     ";}");
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 2, 12, 2);
  num_ = new QRadioButton(QStringLiteral("NUM"), row);
  num_->setObjectName("modo_num");
  alf_ = new QRadioButton(QStringLiteral("ALF"), row);
  alf_->setObjectName("modo_alf");
  auto* grupo = new QButtonGroup(row);
  grupo->addButton(num_);
  grupo->addButton(alf_);
  for (QRadioButton* r : {num_, alf_}) {
    r->setFocusPolicy(Qt::TabFocus);
    r->installEventFilter(this);
    h->addWidget(r);
  }
  connect(num_, &QRadioButton::clicked, this, [this] { trocarTeclado(false); });
  connect(alf_, &QRadioButton::clicked, this, [this] { trocarTeclado(true); });
  h->addStretch(1);
  inicio_ = new QCheckBox(QStringLiteral("Busca Início"), row);
  inicio_->setObjectName("busca_inicio");
  inicio_->setFocusPolicy(Qt::TabFocus);
  inicio_->installEventFilter(this);
  // Only the flag: the next search uses it.
  connect(inicio_, &QCheckBox::toggled, this, [this](bool on) { isInit_ = on; });
  h->addWidget(inicio_);
  return row;
}

void ProdutoPage::mostrarModo() {
  num_->setChecked(!isAlfa_);
  alf_->setChecked(isAlfa_);
  busca_->setInputMethodHints(isAlfa_ ? Qt::ImhNone : Qt::ImhPreferNumbers);
}

void ProdutoPage::focarBusca() {
  busca_->setFocus();
  busca_->selectAll();
}

void ProdutoPage::buscar() {
  BuscaProdutos busca;
  busca.idPedido = idPedido_;
  busca.isAlfa = isAlfa_;
  busca.isInit = isInit_;
  busca.search = busca_->text();
  busca.subFilter = subFilter_;
  // Only a search for something opens a single product by itself: after that product closes,
  // the list comes back with an empty text and must not open it again and again.
  abrirSozinho_ = !busca.search.isEmpty();
  focarAposBusca_ = true;
  controller().loadProdutos(busca);
  focarBusca();
}

void ProdutoPage::recarregar() {
  BuscaProdutos busca;
  busca.idPedido = idPedido_;
  busca.isAlfa = isAlfa_;
  busca.isInit = isInit_;
  busca.search = busca_->text();
  busca.subFilter = subFilter_;
  abrirSozinho_ = false;
  controller().loadProdutos(busca);
}

void ProdutoPage::alternarFiltro(const QString& filtro) {
  subFilter_ = subFilter_ == filtro ? QString() : filtro;
  for (FiltroChip* chip : chips_) chip->setAtivo(chip->filtro() == subFilter_);
  if (subFilter_ == u"M") busca_->clear();
  buscar();
}

void ProdutoPage::trocarTeclado(bool alfa) {
  isAlfa_ = alfa;
  controller().salvarTipoTeclado(alfa);
  mostrarModo();
  // Away and back, so that the on-screen keyboard comes up again of the new kind.
  busca_->clearFocus();
  QPointer<QLineEdit> busca(busca_);
  QTimer::singleShot(kTrocaTecladoMs, this, [busca] {
    if (busca) busca->setFocus();
  });
}

QCoro::Task<void> ProdutoPage::escanear() {
  QPointer<ProdutoPage> self(this);
  const QString texto = co_await ScannerScreen::escanear(this);
  if (!self) co_return;
  // The code is only written: the representative confirms the search with Enter.
  if (texto != ScannerScreen::kCancelado) busca_->setText(texto);
  focarBusca();
}

bool ProdutoPage::eventFilter(QObject* watched, QEvent* event) {
  // A keyboard-wedge scanner types the code and Enter wherever the focus is: whatever is typed
  // on the list or the switches goes to the search box, as a new text.
  if (event->type() == QEvent::KeyPress && watched != busca_ && busca_ &&
      teclaDeTexto(static_cast<QKeyEvent*>(event))) {
    focarBusca();
    QCoreApplication::sendEvent(busca_, event);
    return true;
  }
  return BaseState<ProdutoController>::eventFilter(watched, event);
}

void ProdutoPage::listener(const ProdutoState& s) {
  const bool abrirSozinho = abrirSozinho_;
  const bool focar = focarAposBusca_;
  if (s.status == ProdutoStatus::loaded || s.status == ProdutoStatus::error) {
    abrirSozinho_ = false;
    focarAposBusca_ = false;
  }
  matchAny<void>(s.status, {
                               .any = [this] { hideLoader(); },
                               .loading = [this] { showLoader(); },
                               .loaded =
                                   [this, s, abrirSozinho, focar] {
                                     hideLoader();
                                     if (paraPedido() && abrirSozinho && s.produtos.size() == 1)
                                       abrirDetalhe(s.produtos.row(0), true);
                                     else if (focar)
                                       focarBusca();
                                   },
                               .error =
                                   [this, s, focar] {
                                     hideLoader();
                                     if (focar) focarBusca();
                                     showError(s.errorMessage.value_or(QString()));
                                   },
                           });
}

void ProdutoPage::builder(const ProdutoState& s) {
  model_->setRows(s.produtos);
}

void ProdutoPage::onReady() {
  if (controller().state().produtos.isEmpty()) {
    // All products by name; the defaults of the search.
    controller().loadProdutos();
  }
  focarBusca();
}

QCoro::Task<void> ProdutoPage::abrirProduto(int row) {
  if (abrindo_ || row < 0 || row >= model_->rows().size()) co_return;
  QPointer<ProdutoPage> self(this);
  abrindo_ = true;
  const Row produto = model_->rows().row(row);
  const QString codigo = produto.value(QStringLiteral("codigo")).toString();
  const bool existe = co_await controller().existeProdutoPedido(codigo, idPedido_);
  if (!self) co_return;
  if (!existe) co_await abrirDetalhe(produto, false);
  if (self) abrindo_ = false;
}

QCoro::Task<void> ProdutoPage::abrirDetalhe(Row produto, bool automatico) {
  QPointer<ProdutoPage> self(this);
  Navigator* nav = navigator();
  if (!nav) co_return;
  abrindo_ = true;
  QVariantMap args;
  args.insert(QStringLiteral("produto"), produto);
  args.insert(QStringLiteral("idPedido"), idPedido_);
  args.insert(QStringLiteral("st"), st_);
  const QString rota = QStringLiteral("/produto/detail");
  co_await nav->push(rota, args);
  if (!self) co_return;
  abrindo_ = false;
  if (automatico) {
    // Ready for the next code: an empty box, numeric mode for this visit (not stored).
    busca_->clear();
    isAlfa_ = false;
    mostrarModo();
    recarregar();
  } else if (!subFilter_.isEmpty()) {
    recarregar();
  }
  hideLoader();
  focarBusca();
}
