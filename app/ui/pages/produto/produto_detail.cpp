/*
 * Shows one product: a header card with code, name, packaging, stock and photo, a stacked area
 * with the price tables (as a table, a drop-down or nothing), and a quantity block with totals and
 * the add button. The constructor reads the arguments before building the widgets, since the
 * header and the button text depend on them. Every controller state goes through consume to
 * listener (loader, closing, errors) and builder (redraw). onReady starts abrir, which loads the
 * detail; choosing a row or a drop-down entry goes through escolherPreco to the controller, and
 * adicionar sends the typed quantity to confirmarAdicao.
 */
#include "pages/produto/produto_detail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "extensions/formatter_extension.h"
#include "features/produto/produto_regras.h"
#include "framework/navigator.h"
#include "framework/notice_dialog.h"
#include "pages/produto/widgets/foto_dialog.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/top_bar.h"

namespace {

// Side of the photo button and of its icon in logical pixels; mostrarFoto multiplies it by the
// device pixel ratio when scaling.
constexpr int kFoto = 60;
const QColor kVerdeClaro(0xC8, 0xE6, 0xC9);
const QColor kEscolhida(0xFF, 0xE0, 0xD4);  // the chosen price table's row

// A column read as text by its Latin-1 name; a column the row lacks gives an empty string.
QString campo(const Row& row, const char* nome) {
  return row.value(QString::fromLatin1(nome)).toString();
}

// An amount that may be missing: "R$ --" rather than a made-up figure.
QString dinheiro(const std::optional<Decimal>& valor) {
  // A missing amount is handed to real as NaN, so the text for it comes from real itself.
  return valor ? real(*valor) : real(qQNaN());
}

// Labels are rich text, so every product field put into one must be escaped with toHtmlEscaped, as
// buildCabecalho does.
QLabel* rotulo(const QString& texto, const char* nome, QWidget* parent) {
  auto* l = new QLabel(texto, parent);
  l->setObjectName(nome);
  l->setFont(TextStyles::textRegular(14));
  l->setTextFormat(Qt::RichText);
  l->setWordWrap(true);
  return l;
}

}  // namespace

ProdutoDetail::ProdutoDetail(ProdutoController* controller, const QVariant& arguments,
                             QWidget* parent)
    : BaseState<ProdutoController>(controller, parent) {
  setObjectName("produto_detail");
  setAutoFillBackground(true);
  const QVariantMap args = arguments.toMap();
  produto_ = args.value(QStringLiteral("produto")).toMap();
  // paraPedido depends on this value being non-empty; it decides whether the price prompt and the
  // quantity block can show.
  idPedido_ = ProdutoRegras::idPedido(args.value(QStringLiteral("idPedido")));
  const QVariant st = args.value(QStringLiteral("st"));
  // Without an "st" argument the order counts as having ST, so comSt is true.
  st_ = st.isNull() ? QStringLiteral("1") : st.toString();
  edit_ = args.value(QStringLiteral("edit")).toBool();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TopBar(QStringLiteral("Detalhe Produto"), this);
  connect(bar, &TopBar::backClicked, this, [this] {
    if (auto* nav = navigator()) nav->pop();
  });
  layout->addWidget(bar);

  auto* corpo = new QWidget(this);
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(12, 8, 12, 8);
  v->setSpacing(8);
  v->addWidget(buildCabecalho());

  produtoTabela_ = new QCheckBox(QStringLiteral("Preço Produto Tabela"), corpo);
  produtoTabela_->setObjectName("preco_produto_tabela");
  // The check box starts from the stored choice; toggling stores it and redraws at once, which
  // swaps the stack between the table and the drop-down.
  produtoTabela_->setChecked(this->controller().produtoTabela());
  connect(produtoTabela_, &QCheckBox::toggled, this, [this](bool on) {
    this->controller().salvarProdutoTabela(on);
    builder(this->controller().state());
  });
  v->addWidget(produtoTabela_);

  selecione_ = new QLabel(QStringLiteral("Selecione abaixo a Tabela Preço"), corpo);
  selecione_->setObjectName("selecione_tabela");
  selecione_->setAlignment(Qt::AlignCenter);
  selecione_->setFont(TextStyles::textBold(15));
  selecione_->setMinimumHeight(36);
  selecione_->setStyleSheet("background:" + ColorsApp::css(ColorsApp::instance().grey800) +
                            ";color:white;");
  // Set once here: an order id never changes while the page is open.
  selecione_->setVisible(paraPedido());
  v->addWidget(selecione_);

  precos_ = new QStackedWidget(corpo);
  precos_->setObjectName("precos");
  tabela_ = new QTableWidget(0, 4, precos_);
  tabela_->setObjectName("tabela_precos");
  tabela_->setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Valor"),
                                      QStringLiteral("ST"), QStringLiteral("VALOR +\nST")});
  tabela_->verticalHeader()->hide();
  // The chosen row is painted by marcarPrecoSelecionado: the amounts stay red when it is chosen.
  tabela_->setSelectionMode(QAbstractItemView::NoSelection);
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The keyboard chooses a row with the arrows and Enter; Tab leaves the table.
  tabela_->setFocusPolicy(Qt::StrongFocus);
  tabela_->setTabKeyNavigation(false);
  tabela_->setAccessibleName(QStringLiteral("Tabelas de preço"));
  // Enter or a double click on a row; cellClicked below also fires on a click, but escolherPreco
  // ignores the table already chosen, so a double firing chooses only once.
  connect(tabela_, &QTableWidget::activated, this,
          [this](const QModelIndex& i) { escolherPreco(i.row()); });
  tabela_->setShowGrid(false);
  tabela_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  connect(tabela_, &QTableWidget::cellClicked, this, [this](int row, int) { escolherPreco(row); });
  comboBox_ = new QWidget(precos_);
  auto* cv = new QVBoxLayout(comboBox_);
  cv->setContentsMargins(0, 0, 0, 0);
  auto* rotuloPrazos =
      new QLabel(QStringLiteral("Prazos (Tabela. / valor / ST / valor + ST)"), comboBox_);
  cv->addWidget(rotuloPrazos);
  combo_ = new QComboBox(comboBox_);
  rotuloPrazos->setBuddy(combo_);
  combo_->setObjectName("prazos_combo");
  combo_->setPlaceholderText(QStringLiteral("Selecione o Prazo"));
  combo_->setMinimumHeight(40);
  // The drop-down index is the row index, because preencherPrecos fills both from prazos in the
  // same order.
  connect(combo_, &QComboBox::activated, this, [this](int i) { escolherPreco(i); });
  cv->addWidget(combo_);
  cv->addStretch(1);
  vazio_ = new QWidget(precos_);
  precos_->addWidget(tabela_);
  precos_->addWidget(comboBox_);
  precos_->addWidget(vazio_);
  // Nothing is shown until builder sees at least one price table.
  precos_->setCurrentWidget(vazio_);
  v->addWidget(precos_, 1);

  v->addWidget(buildQuantidade());
  layout->addWidget(corpo, 1);

  // The filter always returns true, so each state reaches both listener and builder.
  consume([this](const ProdutoState& s) { listener(s); }, [](const ProdutoState&) { return true; },
          [this](const ProdutoState& s) { builder(s); });
}

// Reads produto_, so it must run after the constructor has stored the arguments; the stock text
// and the photo are filled later by builder.
QWidget* ProdutoDetail::buildCabecalho() {
  auto* card = new QWidget(this);
  card->setObjectName("cabecalho_produto");
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet("#cabecalho_produto{background:white;border:1px solid " +
                      ColorsApp::css(ColorsApp::instance().grey300) + ";border-radius:8px;}");
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(12, 10, 12, 10);
  auto* textos = new QVBoxLayout;
  textos->setSpacing(4);
  auto* linha1 = new QHBoxLayout;
  linha1->addWidget(
      rotulo(QStringLiteral("Código: <b>%1</b>").arg(campo(produto_, "codigo").toHtmlEscaped()),
             "detalhe_codigo", card));
  linha1->addStretch(1);
  const QString undcons = campo(produto_, "undcons");
  // The reference line appears only when the product has an undcons value.
  if (!undcons.isEmpty())
    linha1->addWidget(
        rotulo(QStringLiteral("Refer: ") + undcons.toHtmlEscaped(), "detalhe_refer", card));
  textos->addLayout(linha1);
  textos->addWidget(rotulo(QStringLiteral("Produto: ") + campo(produto_, "nome").toHtmlEscaped(),
                           "detalhe_nome", card));
  textos->addWidget(rotulo(QStringLiteral("Qtd Emb: ") + campo(produto_, "desc4").toHtmlEscaped(),
                           "detalhe_embalagem", card));
  estoque_ = rotulo(QString(), "detalhe_estoque", card);
  textos->addWidget(estoque_);
  h->addLayout(textos, 1);
  fotoBotao_ = new QToolButton(card);
  fotoBotao_->setObjectName("detalhe_foto");
  fotoBotao_->setFixedSize(kFoto, kFoto);
  fotoBotao_->setIconSize(QSize(kFoto, kFoto));
  fotoBotao_->setAutoRaise(true);
  fotoBotao_->setCursor(Qt::PointingHandCursor);
  fotoBotao_->setStyleSheet("QToolButton{border:none;background:transparent;}");
  fotoBotao_->setToolTip(QStringLiteral("Ampliar foto"));
  fotoBotao_->setAccessibleName(QStringLiteral("Ampliar foto"));
  fotoBotao_->hide();
  connect(fotoBotao_, &QToolButton::clicked, this, [this] {
    // Only a photo that loaded opens the enlarged view.
    if (!foto_.isNull()) FotoDialog::open(this, foto_);
  });
  h->addWidget(fotoBotao_, 0, Qt::AlignTop);
  return card;
}

// The block stays hidden until builder finds an order with price tables; edit_ must already be
// set, since it picks the button text.
QWidget* ProdutoDetail::buildQuantidade() {
  blocoQuantidade_ = new QWidget(this);
  blocoQuantidade_->setObjectName("bloco_quantidade");
  auto* v = new QVBoxLayout(blocoQuantidade_);
  v->setContentsMargins(0, 4, 0, 0);
  v->setSpacing(6);
  auto* linha = new QHBoxLayout;
  auto* campoBox = new QWidget(blocoQuantidade_);
  auto* cv = new QVBoxLayout(campoBox);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(2);
  auto* rotuloQuantidade = new QLabel(QStringLiteral("Quantidade"), campoBox);
  cv->addWidget(rotuloQuantidade);
  quantidade_ = new QLineEdit(campoBox);
  rotuloQuantidade->setBuddy(quantidade_);
  quantidade_->setObjectName("quantidade");
  quantidade_->setPlaceholderText(QStringLiteral("Digite a quantidade do produto"));
  quantidade_->setMaxLength(60);
  quantidade_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  quantidade_->setText(ProdutoRegras::quantidadeInicial(produto_));
  if (ProdutoRegras::multiplo(produto_) > 1) {
    // A product sold in multiples shows it before anything is typed.
    quantidade_->setStyleSheet(QStringLiteral("QLineEdit{background:%1;}").arg(kVerdeClaro.name()));
  }
  quantidade_->installEventFilter(this);
  connect(quantidade_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // An emptied field gets the rules' text back and selects it, so the next digit replaces it;
    // setText emits textChanged again, which with a non-empty value goes straight on to the
    // totals.
    if (t.isEmpty()) {
      quantidade_->setText(ProdutoRegras::quantidadeAoEsvaziar(produto_));
      quantidade_->selectAll();
    }
    atualizarTotais();
  });
  // Enter passes porEnter true; the button passes false.
  connect(quantidade_, &QLineEdit::returnPressed, this, [this] { adicionar(true); });
  cv->addWidget(quantidade_);
  linha->addWidget(campoBox, 1);
  ocultarTeclado_ = new QToolButton(blocoQuantidade_);
  ocultarTeclado_->setObjectName("ocultar_teclado");
  ocultarTeclado_->setIcon(
      PaintedIcons::icon(PaintedIcons::Glyph::KeyboardHide, ColorsApp::instance().grey600));
  ocultarTeclado_->setIconSize(QSize(28, 28));
  ocultarTeclado_->setToolTip(QStringLiteral("Ocultar Teclado"));
  ocultarTeclado_->setAccessibleName(QStringLiteral("Ocultar Teclado"));
  ocultarTeclado_->setAutoRaise(true);
  // Dropping the focus is what hides the on-screen keyboard; the button itself shows only on
  // narrow windows (see resizeEvent).
  connect(ocultarTeclado_, &QToolButton::clicked, this, [this] { quantidade_->clearFocus(); });
  linha->addWidget(ocultarTeclado_, 0, Qt::AlignBottom);
  v->addLayout(linha);

  totalSemSt_ = new QLabel(blocoQuantidade_);
  totalSemSt_->setObjectName("total_sem_st");
  totalSemSt_->setFont(TextStyles::textSemiBold(14));
  totalComSt_ = new QLabel(blocoQuantidade_);
  totalComSt_->setObjectName("total_com_st");
  totalComSt_->setFont(TextStyles::textSemiBold(14));
  auto* totais = new QHBoxLayout;
  totais->addWidget(totalSemSt_);
  totais->addStretch(1);
  totais->addWidget(totalComSt_);
  v->addLayout(totais);

  adicionar_ = new QPushButton((edit_ ? QStringLiteral("Atualizar") : QStringLiteral("Adicionar")) +
                                   QStringLiteral("  Produto"),
                               blocoQuantidade_);
  adicionar_->setObjectName("adicionar_produto");
  adicionar_->setMinimumHeight(44);
  adicionar_->setCursor(Qt::PointingHandCursor);
  connect(adicionar_, &QPushButton::clicked, this, [this] { adicionar(false); });
  v->addWidget(adicionar_);
  blocoQuantidade_->hide();
  return blocoQuantidade_;
}

// Only the exact text "1" means ST; "0", an empty string or anything else is without ST.
bool ProdutoDetail::comSt() const {
  return st_ == u"1";
}

// Drop-down text "tbpreco / valor / ST / valor + ST"; without ST the middle figure is the literal
// "0.0", while the table column still shows real(v.st).
QString ProdutoDetail::textoPrazo(const Row& preco) const {
  const ProdutoRegras::ValoresPreco v = ProdutoRegras::valoresPreco(preco, comSt());
  const QString st = comSt() ? real(v.st) : QStringLiteral("0.0");
  return campo(preco, "tbpreco") + QStringLiteral(" / ") + real(v.valor) + QStringLiteral(" / ") +
         st + QStringLiteral(" / ") + real(v.comSt);
}

void ProdutoDetail::preencherPrecos(const ProdutoState& s) {
  // The same list as last time is left alone, so the many builder calls keep the existing items
  // and drop-down entries instead of rebuilding them.
  if (s.prazos == prazosMostrados_) return;
  prazosMostrados_ = s.prazos;
  tabela_->setRowCount(int(s.prazos.size()));
  const QColor vermelho(0xD3, 0x2F, 0x2F);
  for (int r = 0; r < s.prazos.size(); ++r) {
    const Row& p = s.prazos.at(r);
    const ProdutoRegras::ValoresPreco v = ProdutoRegras::valoresPreco(p, comSt());
    const QStringList textos{campo(p, "tbpreco"), real(v.valor), real(v.st), real(v.comSt)};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(textos.at(c));
      item->setForeground(c == 0 ? QColor(Qt::black) : vermelho);
      item->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                    : Qt::Alignment(Qt::AlignCenter));
      tabela_->setItem(r, c, item);
    }
  }
  tabela_->resizeRowsToContents();
  // Clearing resets the drop-down's current index; builder calls marcarPrecoSelecionado right
  // after, which restores it.
  combo_->clear();
  for (const Row& p : s.prazos) combo_->addItem(textoPrazo(p));
}

// Index of the row whose tbpreco equals the chosen table, or -1 when none is chosen or none
// matches; the loop does not stop early, so with two rows of the same name the last one is taken.
void ProdutoDetail::marcarPrecoSelecionado(const ProdutoState& s) {
  int selecionado = -1;
  for (int r = 0; r < s.prazos.size() && s.precoSelecionado; ++r)
    if (campo(s.prazos.at(r), "tbpreco") == *s.precoSelecionado) selecionado = r;
  for (int r = 0; r < tabela_->rowCount(); ++r) {
    // Rows alternate white (even) and grey (odd); the chosen row is peach and bold, e.g. with row
    // 2 chosen: white, grey, peach, grey.
    const QColor fundo = r == selecionado ? kEscolhida
                         : r % 2 == 0     ? QColor(Qt::white)
                                          : ColorsApp::instance().grey200;
    for (int c = 0; c < tabela_->columnCount(); ++c)
      if (QTableWidgetItem* item = tabela_->item(r, c)) {
        item->setBackground(fundo);
        QFont f = item->font();
        f.setBold(r == selecionado);
        item->setFont(f);
      }
  }
  // An index of -1 empties the drop-down so that its placeholder shows.
  combo_->setCurrentIndex(selecionado);
  // Nothing chosen yet: the drop-down names the first table.
  if (selecionado < 0 && !s.prazos.isEmpty())
    combo_->setPlaceholderText(campo(s.prazos.first(), "tbpreco"));
}

void ProdutoDetail::mostrarFoto(const ProdutoState& s) {
  // The same path as last time skips reloading; an empty path or one that is not a file leaves a
  // null pixmap, which hides the button.
  const QString caminho = s.img.value_or(QString());
  if (caminho == fotoMostrada_) return;
  fotoMostrada_ = caminho;
  foto_ = QPixmap();
  if (!caminho.isEmpty() && QFileInfo(caminho).isFile()) foto_.load(caminho);
  if (foto_.isNull()) {
    fotoBotao_->hide();
    return;
  }
  // Scaling by the device pixel ratio keeps the icon sharp; the aspect ratio is kept, so a wide
  // photo fits inside the 60 by 60 square.
  fotoBotao_->setIcon(QIcon(foto_.scaled(QSize(kFoto, kFoto) * devicePixelRatioF(),
                                         Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  fotoBotao_->show();
}

void ProdutoDetail::atualizarTotais() {
  const ProdutoState& s = controller().state();
  // Both totals stay hidden until a price table is chosen.
  const bool mostrar = s.precoSelecionado.has_value();
  totalSemSt_->setVisible(mostrar);
  totalComSt_->setVisible(mostrar);
  if (!mostrar) return;
  // The rules work from the typed text, so a quantity that gives no amount shows through dinheiro
  // as missing rather than zero.
  const ProdutoRegras::TotaisQuantidade t =
      ProdutoRegras::totaisQuantidade(controller().precoEscolhido(), comSt(), quantidade_->text());
  totalSemSt_->setText(QStringLiteral("Total sem ST: ") + dinheiro(t.semSt));
  totalComSt_->setText(QStringLiteral("Total com ST: ") + dinheiro(t.comSt));
}

void ProdutoDetail::builder(const ProdutoState& s) {
  // The stock comes from the state when it has one, else from the product's descricao through
  // tratarEstoqueApi; escaped because the label is rich text.
  estoque_->setText(
      QStringLiteral("Estoque: ") +
      s.saldoEstoque.value_or(tratarEstoqueApi(campo(produto_, "descricao"))).toHtmlEscaped());
  mostrarFoto(s);
  preencherPrecos(s);
  // With no price tables the empty page shows whatever the check box says.
  if (s.prazos.isEmpty())
    precos_->setCurrentWidget(vazio_);
  else
    precos_->setCurrentWidget(produtoTabela_->isChecked() ? static_cast<QWidget*>(tabela_)
                                                          : comboBox_);
  marcarPrecoSelecionado(s);
  // Adding needs both an order and at least one price table.
  blocoQuantidade_->setVisible(paraPedido() && !s.prazos.isEmpty());
  atualizarTotais();
}

void ProdutoDetail::listener(const ProdutoState& s) {
  // .any covers every status not listed, so the loader never stays up after loading ends.
  matchAny<void>(s.status, {
                               .any = [this] { hideLoader(); },
                               .loading = [this] { showLoader(); },
                               .added =
                                   [this] {
                                     hideLoader();
                                     // fechando_ keeps a repeated added state from popping the
                                     // page twice, and makes adicionar do nothing from then on.
                                     if (fechando_) return;
                                     fechando_ = true;
                                     if (auto* nav = navigator()) nav->pop(true);
                                   },
                               .error =
                                   [this, s] {
                                     hideLoader();
                                     // A list of errors is shown in full in one notice; otherwise
                                     // the single message, or an empty one when there is none.
                                     if (!s.errors.isEmpty()) {
                                       NoticeDialog::Options aviso;
                                       aviso.title = QStringLiteral("Ponto Importante");
                                       aviso.lines = s.errors;
                                       NoticeDialog::open(this, aviso);
                                     } else {
                                       showError(s.errorMessage.value_or(QString()));
                                     }
                                   },
                           });
}

void ProdutoDetail::onReady() {
  // The coroutine is started and not awaited; onReady returns at its first suspension.
  abrir();
}

QCoro::Task<void> ProdutoDetail::abrir() {
  // The page may be destroyed while the detail loads, so nothing touches it after the await unless
  // the pointer is still set.
  QPointer<ProdutoDetail> self(this);
  const QString codigo = campo(produto_, "codigo");
  co_await controller().carregarDetalhe(produto_, idPedido_, edit_);
  if (!self) co_return;
  // The chosen table's row, else the first: what the drop-down and the quantity start from.
  marcarPrecoSelecionado(controller().state());
  // Set only after loading and marking, whatever the load left in the state.
  aberto_ = true;
  // The focus goes to the quantity only when the block is visible, that is for an order with
  // prices.
  if (blocoQuantidade_->isVisible()) {
    quantidade_->setFocus();
    quantidade_->selectAll();
  }
}

void ProdutoDetail::escolherPreco(int row) {
  const ProdutoState& s = controller().state();
  // A drop-down index of -1 or a row past the list is ignored.
  if (row < 0 || row >= s.prazos.size()) return;
  const QString nome = campo(s.prazos.at(row), "tbpreco");
  // An empty optional never equals a name, so the first choice always goes through.
  if (s.precoSelecionado == nome) return;  // the row already chosen: nothing to do
  controller().selecionarPreco(nome);
  // The quantity is focused and selected so the representative can type over it straight after
  // choosing.
  quantidade_->setFocus();
  quantidade_->selectAll();
}

QCoro::Task<void> ProdutoDetail::adicionar(bool porEnter) {
  // One addition at a time: Enter and the button can both call this while confirmarAdicao is still
  // running.
  if (adicionando_ || fechando_) co_return;
  QPointer<ProdutoDetail> self(this);
  adicionando_ = true;
  ProdutoController::Adicao adicao;
  adicao.produto = produto_;
  adicao.idPedido = idPedido_;
  adicao.st = st_;
  adicao.edit = edit_;
  adicao.quantidade = quantidade_->text();
  adicao.porEnter = porEnter;
  const ProdutoController::ResultadoAdicao r = co_await controller().confirmarAdicao(adicao);
  if (!self) co_return;
  // Reset only after the page is known to still exist; on an early return nothing is reset.
  adicionando_ = false;
  using Tipo = ProdutoController::ResultadoAdicao::Tipo;
  // The controller may hand back a quantity to show; it is not written once the page is closing.
  if (r.quantidade && !fechando_) quantidade_->setText(*r.quantidade);
  switch (r.tipo) {
    case Tipo::erro:
      showError(r.mensagem);
      break;
    case Tipo::aviso:
      // A warning returns the focus to the quantity, all selected, before showing the message.
      quantidade_->setFocus();
      quantidade_->selectAll();
      showInfo(r.mensagem);
      break;
    case Tipo::nada:
    case Tipo::enviado:
      break;
  }
}

bool ProdutoDetail::eventFilter(QObject* watched, QEvent* event) {
  // Tapping the quantity selects all of it, so that the next digits replace it.
  if (watched == quantidade_ &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn)) {
    // Deferred to the event loop, because the line edit's own handling of the click or focus runs
    // after this filter and would otherwise move the cursor and drop the selection; the field as
    // the timer's context drops the call if it is gone.
    QTimer::singleShot(0, quantidade_, [q = quantidade_] { q->selectAll(); });
  }
  return BaseState<ProdutoController>::eventFilter(watched, event);
}

void ProdutoDetail::resizeEvent(QResizeEvent* event) {
  BaseState<ProdutoController>::resizeEvent(event);
  QWidget* janela = window();
  // The keyboard-hiding button shows only when the window is narrower than 800 pixels.
  ocultarTeclado_->setVisible(janela && janela->width() < 800);
  // Narrow screens keep 22 pixels between the price columns.
  const bool estreita = janela && std::min(janela->width(), janela->height()) < 600;
  const QString estilo = QStringLiteral(
                             "QTableWidget::item{padding:0 %1px;}"
                             "QHeaderView::section{background:white;border:none;font-weight:bold;"
                             "padding:4px %1px;}")
                             .arg(estreita ? 11 : 6);
  // Set only when the text changes, since setting a style sheet repolishes the table on every
  // resize.
  if (tabela_->styleSheet() != estilo) tabela_->setStyleSheet(estilo);
}
