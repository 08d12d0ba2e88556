/*
 * Order editor screen: it shows one order's items, its payment term, total, delivery address and
 * notes, and runs the actions that change or send the order. The order arrives as a QVariantMap in
 * the constructor and is replaced through setPedido when a transmit or sale change returns a new
 * one. Items, terms and filter results come from the controller's state: consume routes each state
 * to listener and, for the statuses redesenhar accepts, to build, which redraws the list, menus
 * and footer. Each user action is a coroutine that guards against the page being destroyed while
 * it waits, refuses changes to an order already sent, and logs any exception through
 * registrarFalha.
 */
#include "pages/pedido_novo/pedido_novo_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/formatter_extension.h"
#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/navigator.h"
#include "framework/progress_dialog.h"
#include "pages/pedido_novo/widgets/dialog_closing.h"
#include "pages/pedido_novo/widgets/entrega_pedido.h"
#include "pages/pedido_novo/widgets/item_pedido_delegate.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/pedido_novo/widgets/obs_pedido.h"
#include "pages/pedido_novo/widgets/opcoes_pedido.h"
#include "pages/pedido_novo/widgets/painel_filtro.h"
#include "pages/pedido_novo/widgets/troca_negociacao.h"
#include "pedido/credito_cliente.h"
#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/row_list_view.h"
#include "widgets/spinner.h"
#include "widgets/top_bar.h"

// The page reuses the controller's blocked-change message, so both show the same text.
const QString PedidoNovoPage::kBloqueado = PedidoNovoController::kBloqueado;

namespace {

// Colour of the delete button.
const QColor kVermelho(0xF4, 0x43, 0x36);
// Colour of the check mark on the chosen payment term.
const QColor kVerde(0x43, 0xA0, 0x47);

// Null values read as empty text, so absent keys in the order map give "" rather than a null
// string.
QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

// Buttons share the primary style; a different colour is made by swapping the primary colour's
// name in that stylesheet for the given one, so with the default colour the style is unchanged.
QPushButton* botao(const QString& rotulo, const char* nome, QWidget* parent,
                   const QColor& cor = ColorsApp::instance().primary) {
  auto* b = new QPushButton(rotulo, parent);
  b->setObjectName(QString::fromLatin1(nome));
  b->setMinimumHeight(42);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      AppStyles::primaryButton().replace(ColorsApp::instance().primary.name(), cor.name()));
  return b;
}

// A coroutine started from a click has no awaiter to hand a failure to: it is logged.
void registrarFalha(const std::exception& e) {
  DiagnosticLog::line(QStringLiteral("Falha no editor de pedidos"), QString::fromUtf8(e.what()));
}

}  // namespace

// Example: codtabela "3" and id "45" give "Pedidos - TABELA: 3 - Nº: 45"; missing keys leave their
// places empty.
QString PedidoNovoPage::titulo(const QVariantMap& pedido) {
  return QStringLiteral("Pedidos - TABELA: ") + texto(pedido.value(QStringLiteral("codtabela"))) +
         QStringLiteral(" - Nº: ") + texto(pedido.value(QStringLiteral("id")));
}

PedidoNovoPage::PedidoNovoPage(PedidoNovoController* controller, const QVariant& arguments,
                               QWidget* parent)
    : BaseState<PedidoNovoController>(controller, parent) {
  setObjectName(QStringLiteral("pedido_novo_page"));
  const ColorsApp& cores = ColorsApp::instance();
  // A non-map argument yields an empty map, so id() and every other field read as empty.
  pedido_ = arguments.toMap();
  // Read once per page; used for the total and checked in onReady.
  despesasFixas_ = PedidoNovoController::despesasFixas();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar(titulo(pedido_), this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, &PedidoNovoPage::voltar);
  pesquisar_ = new QToolButton(topBar_);
  pesquisar_->setObjectName(QStringLiteral("pesquisar_itens"));
  pesquisar_->setToolTip(QStringLiteral("Filtrar Produto"));
  pesquisar_->setAccessibleName(QStringLiteral("Filtrar Produto"));
  pesquisar_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Search, Qt::black));
  pesquisar_->setIconSize(QSize(24, 24));
  pesquisar_->setFixedSize(48, 48);
  pesquisar_->setAutoRaise(true);
  pesquisar_->setCursor(Qt::PointingHandCursor);
  // Each click toggles the filter panel open or closed (see filtering).
  connect(pesquisar_, &QToolButton::clicked, this, &PedidoNovoPage::filtering);
  topBar_->addActionWidget(pesquisar_);
  layout->addWidget(topBar_);

  corpo_ = new QWidget(this);
  corpo_->setObjectName(QStringLiteral("pedido_novo_corpo"));
  auto* corpo = new QVBoxLayout(corpo_);
  corpo->setContentsMargins(12, 8, 12, 8);
  corpo->setSpacing(8);
  layout->addWidget(corpo_, 1);

  transmitir_ = botao(QStringLiteral("Transmitir Pedido"), "transmitir_pedido", corpo_);
  connect(transmitir_, &QPushButton::clicked, this, [this] { transmitir(); });
  corpo->addWidget(transmitir_);

  auto* linha = new QHBoxLayout;
  excluir_ = botao(QStringLiteral("Excluir"), "excluir_pedido", corpo_, kVermelho);
  connect(excluir_, &QPushButton::clicked, this, [this] { excluir(); });
  nome_ = new QLabel(texto(pedido_.value(QStringLiteral("nome"))), corpo_);
  nome_->setObjectName(QStringLiteral("cliente_nome"));
  nome_->setAlignment(Qt::AlignCenter);
  nome_->setWordWrap(true);
  nome_->setFont(TextStyles::textBold(15));
  opcoes_ = botao(QStringLiteral("Opções"), "opcoes", corpo_);
  connect(opcoes_, &QPushButton::clicked, this, &PedidoNovoPage::abrirOpcoes);
  linha->addWidget(excluir_);
  linha->addWidget(nome_, 1);
  linha->addWidget(opcoes_);
  corpo->addLayout(linha);

  adicionar_ = botao(QStringLiteral("Adicionar Produto"), "adicionar_produto", corpo_);
  connect(adicionar_, &QPushButton::clicked, this, [this] { adicionarProduto(); });
  corpo->addWidget(adicionar_);

  carregando_ = new Spinner(Spinner::Kind::Circular, cores.primary, 32, corpo_);
  carregando_->setObjectName(QStringLiteral("itens_carregando"));
  corpo->addWidget(carregando_, 0, Qt::AlignHCenter);

  ordenacao_ = new QToolButton(corpo_);
  ordenacao_->setObjectName(QStringLiteral("ordenacao"));
  ordenacao_->setPopupMode(QToolButton::InstantPopup);
  ordenacao_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ordenacao_->setFont(TextStyles::textMedium(14));
  ordenacao_->setCursor(Qt::PointingHandCursor);
  ordenacao_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ordenacao_->setStyleSheet(
      QStringLiteral(
          "QToolButton{background:%1;border:none;border-radius:6px;padding:8px;text-align:left;}"
          "QToolButton::menu-indicator{subcontrol-position:right center;}")
          .arg(cores.grey100.name()));
  menuOrdenacao_ = new QMenu(ordenacao_);
  menuOrdenacao_->setObjectName(QStringLiteral("menu_ordenacao"));
  // Each action captures its option's text, and choosing it reloads the items in that order.
  for (const QString& opcao : PedidoNovoController::opcoesOrdenacao()) {
    QAction* a = menuOrdenacao_->addAction(opcao);
    connect(a, &QAction::triggered, this,
            [this, opcao] { this->controller().buscarItemsPedido(id(), opcao); });
  }
  ordenacao_->setMenu(menuOrdenacao_);
  // The choices open as wide as the bar they belong to.
  connect(menuOrdenacao_, &QMenu::aboutToShow, this,
          [this] { menuOrdenacao_->setMinimumWidth(ordenacao_->width()); });
  corpo->addWidget(ordenacao_);

  listaOuVazio_ = new QStackedWidget(corpo_);
  // Page 0 is a blank placeholder shown when there are no items; page 1 is the list. build picks
  // between them.
  listaOuVazio_->addWidget(new QWidget(listaOuVazio_));
  modelo_ = new ItemPedidoModel(this);
  delegate_ = new ItemPedidoDelegate(this);
  lista_ = new RowListView(listaOuVazio_);
  lista_->setObjectName(QStringLiteral("itens_pedido"));
  lista_->setAccessibleName(QStringLiteral("Itens do pedido"));
  lista_->setModel(modelo_);
  lista_->setItemDelegate(delegate_);
  listaOuVazio_->addWidget(lista_);
  corpo->addWidget(listaOuVazio_, 1);
  // The delegate reports a row; QList::value gives an empty map for a row outside the model, so a
  // stale row yields an empty item rather than a crash.
  connect(delegate_, &ItemPedidoDelegate::editar, this, [this](int row) {
    const QVariantMap item = modelo_->items().value(row);
    editarItem(item, false);
  });
  connect(delegate_, &ItemPedidoDelegate::deletar, this, [this](int row) {
    const QVariantMap item = modelo_->items().value(row);
    deletarItem(item, false);
  });

  // The bottom card: payment term, item count, total, address and notes.
  auto* cartao = new QWidget(corpo_);
  cartao->setObjectName(QStringLiteral("cartao_total"));
  cartao->setAttribute(Qt::WA_StyledBackground);
  cartao->setStyleSheet(QString("#cartao_total{background:white;border:1px solid " +
                                ColorsApp::css(ColorsApp::instance().grey300) +
                                ";border-radius:10px;}"));
  auto* rodape = new QVBoxLayout(cartao);
  rodape->setContentsMargins(12, 10, 12, 10);
  rodape->setSpacing(6);
  rotuloPrazo_ = new QLabel(QStringLiteral("Forma de Pagamento"), cartao);
  rotuloPrazo_->setFont(TextStyles::textBold(14));
  rodape->addWidget(rotuloPrazo_);
  prazo_ = new QToolButton(cartao);
  prazo_->setObjectName(QStringLiteral("forma_pagamento"));
  // The label's buddy lets its mnemonic move focus to the term button.
  rotuloPrazo_->setBuddy(prazo_);
  prazo_->setPopupMode(QToolButton::InstantPopup);
  prazo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  prazo_->setFont(TextStyles::textRegular(14));
  prazo_->setCursor(Qt::PointingHandCursor);
  prazo_->setStyleSheet(
      QString("QToolButton{background:white;border:1px solid " +
              ColorsApp::css(ColorsApp::instance().grey400) +
              ";border-radius:7px;padding:8px;"
              "text-align:left;}QToolButton::menu-indicator{subcontrol-position:right center;}"));
  // The actions are rebuilt on every build by montarMenuPrazos.
  menuPrazos_ = new QMenu(prazo_);
  menuPrazos_->setObjectName(QStringLiteral("menu_prazos"));
  prazo_->setMenu(menuPrazos_);
  connect(menuPrazos_, &QMenu::aboutToShow, this,
          [this] { menuPrazos_->setMinimumWidth(prazo_->width()); });
  rodape->addWidget(prazo_);
  auto* linhaQtde = new QHBoxLayout;
  qtdeItens_ = new QLabel(cartao);
  qtdeItens_->setObjectName(QStringLiteral("qtde_itens"));
  qtdeItens_->setFont(TextStyles::textMedium(15));
  entrega_ = botao(QStringLiteral("Entrega"), "entrega", cartao);
  connect(entrega_, &QPushButton::clicked, this, [this] { abrirEntrega(); });
  linhaQtde->addWidget(qtdeItens_, 1);
  linhaQtde->addWidget(entrega_);
  rodape->addLayout(linhaQtde);
  auto* linhaTotal = new QHBoxLayout;
  total_ = new QLabel(cartao);
  total_->setObjectName(QStringLiteral("total_itens"));
  total_->setFont(TextStyles::textBold(16));
  obsBotao_ = botao(QStringLiteral("OBS"), "obs", cartao);
  connect(obsBotao_, &QPushButton::clicked, this, [this] { abrirObs(); });
  linhaTotal->addWidget(total_, 1);
  linhaTotal->addWidget(obsBotao_);
  rodape->addLayout(linhaTotal);
  corpo->addWidget(cartao);

  painel_ = new PainelFiltro(corpo_);
  // The panel opens under the button that opens it: its controls come next with Tab.
  setTabOrder(pesquisar_, painel_);
  // animation_ ends up holding whether the panel finished fully open, replacing the guess made in
  // filtering.
  connect(painel_, &PainelFiltro::animacaoConcluida, this,
          [this] { animation_ = painel_->completo(); });
  connect(painel_, &PainelFiltro::limpar, this, &PedidoNovoPage::limparFiltro);
  connect(painel_, &PainelFiltro::buscar, this,
          [this](const QString& t) { this->controller().filtrarListaProdutos(t); });
  // Items edited or deleted from the panel pass true, so the panel can be closed afterwards.
  connect(painel_->delegate(), &ItemPedidoDelegate::editar, this, [this](int row) {
    const QVariantMap item = painel_->modelo()->items().value(row);
    editarItem(item, true);
  });
  connect(painel_->delegate(), &ItemPedidoDelegate::deletar, this, [this](int row) {
    const QVariantMap item = painel_->modelo()->items().value(row);
    deletarItem(item, true);
  });

  // The progress dialog of a send.
  connect(&this->controller(), &PedidoNovoController::progresso, this,
          [this](const QString& t) { ProgressDialog::show(window(), t); });
  connect(&this->controller(), &PedidoNovoController::progressoFechado, this,
          [] { ProgressDialog::dismiss(); });

  // Chooses from the status whether build runs: initial, loaded and error redraw, while any other
  // status leaves the widgets as they are.
  const auto redesenhar = [](const PedidoNovoState& s) {
    return matchAny<bool>(s.status, {.any = [] { return false; },
                                     .initial = [] { return true; },
                                     .loaded = [] { return true; },
                                     .error = [] { return true; }});
  };
  consume([this](const PedidoNovoState& s) { listener(s); }, redesenhar,
          [this](const PedidoNovoState& s) { build(s); });
}

// The first load passes the order's own payment term so it can be preselected; later reloads pass
// only the ordering.
void PedidoNovoPage::onReady() {
  // Started without an awaiter: the controller catches what these can throw.
  controller().buscarItemsPedido(id(), QStringLiteral("Original"),
                                 texto(pedido_.value(QStringLiteral("forma_pagamento"))));
  obs_ = texto(pedido_.value(QStringLiteral("obs")));
  // Its task is not awaited; it catches its own failures.
  carregarEndereco();
  // A total made up from a wrong fixed expense would mislead: said at once.
  if (!despesasFixas_) showError(PedidoNovoController::mensagemDespesasIlegiveis());
}

void PedidoNovoPage::onTopAgain() {
  // Back from the product screens (or any screen opened over the editor): the items as they
  // are in the database now.
  controller().buscarItemsPedido(id(), controller().state().orderSelecionado);
}

// Loads the saved delivery address into endereco_, which abrirEntrega uses to fill its form.
QCoro::Task<void> PedidoNovoPage::carregarEndereco() {
  try {
    // The page can close while the lookup runs; self becomes null then and the result is dropped.
    QPointer<PedidoNovoPage> self(this);
    const auto epp =
        co_await controller().buscarEPP(id(), texto(pedido_.value(QStringLiteral("cpf_cnpj"))));
    if (!self || !epp) co_return;
    // Only fields with text are stored, so blank fields leave no key and the form keeps its own
    // defaults.
    for (const QString& chave : EntregaPedido::campos()) {
      const QString valor = texto(epp->value(chave));
      if (!valor.isEmpty()) endereco_.insert(chave, valor);
    }
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

void PedidoNovoPage::listener(const PedidoNovoState& s) {
  followStatus(s);
}

// Redraws from a state. items being empty (not yet loaded) shows the spinner and the blank
// placeholder; an empty loaded list shows the placeholder without the spinner.
void PedidoNovoPage::build(const PedidoNovoState& s) {
  const QList<QVariantMap> itens = s.items.value_or(QList<QVariantMap>());
  carregando_->setVisible(!s.items);
  ordenacao_->setText(QStringLiteral("Ordenação: ") + s.orderSelecionado);
  modelo_->setItems(itens);
  listaOuVazio_->setCurrentIndex(itens.isEmpty() ? 0 : 1);
  montarMenuPrazos(s);
  qtdeItens_->setText(QStringLiteral("Qtde de Itens: ") + QString::number(itens.size()));
  total_->setText(PedidoNovoController::textoTotal(itens, despesasFixas_));
  // A term counts whether it came with the order or was picked here. Example: three items and a
  // term of "30 dias" on the order enable Transmitir; three items with no term either way, or a
  // term with no items, leave it disabled.
  const bool temPrazo = !texto(pedido_.value(QStringLiteral("forma_pagamento"))).isEmpty() ||
                        !s.prazoSelecionado.value_or(QVariantMap()).isEmpty();
  transmitir_->setEnabled(!itens.isEmpty() && temPrazo);
  // The filter panel's list follows the state's filtered items, empty when there are none.
  painel_->modelo()->setItems(s.itemsFilter.value_or(QList<QVariantMap>()));
}

void PedidoNovoPage::montarMenuPrazos(const PedidoNovoState& s) {
  const QList<QVariantMap> prazos = s.prazos.value_or(QList<QVariantMap>());
  const QVariantMap escolhido = s.prazoSelecionado.value_or(QVariantMap());
  const QString nomeEscolhido = texto(escolhido.value(QStringLiteral("nome")));
  // With no terms loaded the button is hidden, not shown empty.
  prazo_->setVisible(!prazos.isEmpty());
  prazo_->setText(escolhido.isEmpty() ? QStringLiteral("Selecione a forma de Pagamento")
                                      : texto(escolhido.value(QStringLiteral("desc"))));
  // QMenu::clear deletes the actions the menu owns, so old term actions and their connections go
  // with it.
  menuPrazos_->clear();
  const QIcon check = PaintedIcons::icon(PaintedIcons::Glyph::CheckCircle, kVerde);
  for (const QVariantMap& p : prazos) {
    const QString nome = texto(p.value(QStringLiteral("nome")));
    QAction* a = menuPrazos_->addAction(texto(p.value(QStringLiteral("desc"))));
    a->setData(nome);
    // Terms with an empty name are never marked, so a blank chosen term does not tick every blank
    // entry.
    if (!nome.isEmpty() && nome == nomeEscolhido) a->setIcon(check);
    // The whole term map is captured by value for the selection.
    connect(a, &QAction::triggered, this, [this, p] { escolherPrazo(p); });
  }
}

void PedidoNovoPage::escolherPrazo(const QVariantMap& prazo) {
  // A sent order went with its term: choosing another one here would resend it changed.
  if (enviado()) {
    showError(kBloqueado);
    return;
  }
  controller().selecionarForma(prazo, id());
}

QString PedidoNovoPage::id() const {
  return texto(pedido_.value(QStringLiteral("id")));
}

// An order without ST is treated as ST "1".
QString PedidoNovoPage::st() const {
  const QString v = texto(pedido_.value(QStringLiteral("ST")));
  return v.isEmpty() ? QStringLiteral("1") : v;
}

// Only an envio of exactly "E" counts as sent; any other or missing value is still editable.
bool PedidoNovoPage::enviado() const {
  return texto(pedido_.value(QStringLiteral("envio"))) == u"E";
}

// After replacing the order, build runs again on the current state, so the Transmitir check and
// footer see the new order's payment term.
void PedidoNovoPage::setPedido(const QVariantMap& pedido) {
  pedido_ = pedido;
  topBar_->titleLabel()->setText(titulo(pedido_));
  nome_->setText(texto(pedido_.value(QStringLiteral("nome"))));
  build(controller().state());
}

void PedidoNovoPage::filtering() {
  // The search field is emptied on both opening and closing, so the panel never reopens on an old
  // filter.
  limparFiltro();
  // A provisional value; animacaoConcluida overwrites it with the panel's real end state.
  animation_ = !animation_;
  isFilter_ = !isFilter_;
  // isFilter_ is the panel's intended state: true opens it, false closes it.
  painel_->abrir(isFilter_);
}

void PedidoNovoPage::limparFiltro() {
  // Clearing the field alone would not reset the results; the controller is asked to filter with
  // empty text as well.
  painel_->campo()->clear();
  controller().filtrarListaProdutos(QString());
}

QCoro::Task<void> PedidoNovoPage::adicionarProduto() {
  try {
    if (enviado()) {
      showError(kBloqueado);
      co_return;
    }
    // Held as a QPointer so a navigator gone by the time of the push ends the task instead of
    // being used.
    QPointer<Navigator> nav = navigator();
    if (!nav) co_return;
    // The id as it is stored: "0120051" read as a number would send the items elsewhere.
    const QVariantMap args{{QStringLiteral("id"), id()}, {QStringLiteral("ST"), st()}};
    // The items load again when the product screens leave (onTopAgain).
    co_await nav->push(QStringLiteral("/produto"), args, false);
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// item is taken by value: a coroutine's parameters live in its frame, so the map survives the
// suspension at each co_await.
QCoro::Task<void> PedidoNovoPage::editarItem(QVariantMap item, bool doPainel) {
  try {
    if (enviado()) {
      showError(kBloqueado);
      co_return;
    }
    QPointer<PedidoNovoPage> self(this);
    const std::optional<QVariantMap> produto =
        co_await controller().buscarProdutoPedido(texto(item.value(QStringLiteral("cod_produto"))),
                                                  texto(item.value(QStringLiteral("qtde"))));
    // Every await is followed by a self check, since the page may be gone when the coroutine
    // resumes.
    if (!self) co_return;
    // A product map without desc2 is handled the same as no product at all.
    if (!produto || !produto->contains(QStringLiteral("desc2"))) {
      showError(QStringLiteral("Falha ao localizar produto, tente novamente."));
      co_return;
    }
    QPointer<Navigator> nav = navigator();
    if (!nav) co_return;
    const QVariantMap args{{QStringLiteral("produto"), *produto},
                           {QStringLiteral("idPedido"), id()},
                           {QStringLiteral("st"), st()},
                           {QStringLiteral("edit"), true}};
    co_await nav->push(QStringLiteral("/produto/detail"), args);
    if (!self) co_return;
    // The items load again right after this (onTopAgain).
    if (doPainel && isFilter_) filtering();
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

QCoro::Task<void> PedidoNovoPage::deletarItem(QVariantMap item, bool doPainel) {
  try {
    if (enviado()) {
      showError(kBloqueado);
      co_return;
    }
    QPointer<PedidoNovoPage> self(this);
    ConfirmDialog::Options pergunta;
    pergunta.title = QStringLiteral("Pedido ") + id();
    pergunta.text = QStringLiteral("Tem certeza que quer excluir o produto ") +
                    texto(item.value(QStringLiteral("nome"))) + QStringLiteral(" ?");
    // Nothing is removed unless the user confirms; closing the dialog counts as no.
    const bool sim = co_await ConfirmDialog::ask(this, pergunta);
    if (!self || !sim) co_return;
    // The current ordering is passed so the list reloads the way it was shown.
    const std::optional<int> removidos = co_await controller().deletarProdutoPedido(
        id(), texto(item.value(QStringLiteral("cod_produto"))),
        controller().state().orderSelecionado);
    if (!self) co_return;
    // No answer and zero removed rows both report a failure.
    if (removidos.value_or(0) > 0) {
      if (doPainel && isFilter_) filtering();
      showSuccess(QStringLiteral("Produto removido!"));
    } else {
      showError(QStringLiteral("Falha ao remover o Produto, tente novamente!"));
    }
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Deletes the whole order after confirmation; a sent order is refused with its own message instead
// of kBloqueado.
QCoro::Task<void> PedidoNovoPage::excluir() {
  try {
    if (enviado()) {
      showError(
          QStringLiteral("Pedido já foi enviado para o Quorvo, solicite o cancelamento "
                         "através do Quorvo... Não será Excluído!"));
      co_return;
    }
    QPointer<PedidoNovoPage> self(this);
    ConfirmDialog::Options pergunta;
    pergunta.title = QStringLiteral("Pedido ") + id();
    pergunta.text =
        QStringLiteral("Tem certeza que quer excluir o pedido ?\n\nNÃO SERÁ POSSÍVEL DESFAZER");
    const bool sim = co_await ConfirmDialog::ask(this, pergunta);
    if (!self || !sim) co_return;
    const std::optional<int> alterados = co_await controller().removerPedido(id());
    if (!self) co_return;
    // On success the screen closes through voltar; no change rows means the editor stays with no
    // message.
    if (alterados.value_or(0) > 0) emit voltar();
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Safe to call when no options dialog is open: the pointer is tested first.
void PedidoNovoPage::fecharOpcoes() {
  if (opcoesDialogo_) opcoesDialogo_->dismiss();
}

void PedidoNovoPage::abrirOpcoes() {
  // A second click while the options dialog is up does nothing.
  if (opcoesDialogo_) return;
  auto* opcoes = new OpcoesPedido(texto(pedido_.value(QStringLiteral("envio"))),
                                  texto(pedido_.value(QStringLiteral("situacao"))));
  ContentDialog::Options o;
  o.title = QStringLiteral("Opções");
  o.dismissible = false;
  o.maxWidth = 420;
  opcoesDialogo_ = ContentDialog::open(this, opcoes, o);
  // If the dialog could not be opened, no signals are wired to the options widget.
  if (!opcoesDialogo_) return;
  opcoesDialogo_->setObjectName(QStringLiteral("opcoes_dialog"));
  connect(opcoes, &OpcoesPedido::fechar, this, &PedidoNovoPage::fecharOpcoes);
  connect(opcoes, &OpcoesPedido::gerarPdf, this, [this] { gerarPdf(false); });
  connect(opcoes, &OpcoesPedido::downloadPedido, this, [this] { gerarPdf(true); });
  connect(opcoes, &OpcoesPedido::trocarNegociacao, this, [this] { trocarNegociacao(); });
  connect(opcoes, &OpcoesPedido::transformar, this, [this] { alternarVenda(); });
}

// Makes the order's PDF; download true asks the controller to save it and reports success only in
// that case.
QCoro::Task<void> PedidoNovoPage::gerarPdf(bool download) {
  try {
    // An order with no items produces nothing and shows nothing.
    if (controller().state().items.value_or(QList<QVariantMap>()).isEmpty()) co_return;
    QPointer<PedidoNovoPage> self(this);
    const std::optional<bool> r =
        co_await controller().gerarPdfPedido(pedido_, despesasFixas_, download);
    if (!self) co_return;
    if (download && r.value_or(false))
      showSuccess(QStringLiteral("Download do Pedido com sucesso!"));
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

QCoro::Task<void> PedidoNovoPage::trocarNegociacao() {
  try {
    // A sent order went with its prices: re-priced here, it would be resent changed.
    if (enviado()) {
      // The options dialog is closed before the message so the error is not hidden behind it.
      fecharOpcoes();
      showError(kBloqueado);
      co_return;
    }
    if (controller().state().items.value_or(QList<QVariantMap>()).isEmpty()) {
      showInfo(QStringLiteral("Nenhum item no pedido, verifique!"));
      co_return;
    }
    // Closed before the network lookup and the choice dialog, which would otherwise stack over it.
    fecharOpcoes();
    QPointer<PedidoNovoPage> self(this);
    const auto negociacoes = co_await controller().buscarNegociacao();
    if (!self) co_return;
    if (!negociacoes || negociacoes->isEmpty()) {
      showInfo(QStringLiteral("Nenhuma negociação encontrada, verifique novamente"));
      co_return;
    }
    // The chosen map gives the negotiation to leave (de) and the one to move to (para).
    const std::optional<QVariantMap> escolha = co_await TrocaNegociacao::abrir(this, *negociacoes);
    if (!self || !escolha) co_return;
    const QString de = texto(escolha->value(QStringLiteral("de")));
    const QString para = texto(escolha->value(QStringLiteral("para")));
    const PedidoNovoController::TrocaNegociacao r =
        co_await controller().alterarNegociacao(de, id(), para);
    if (!self) co_return;
    // Items with no price in the new negotiation are listed by name. Example: para "B" and
    // semPreco ["X", "Y"] report "Sem preço na negociação B para: X, Y..."; an empty list shows
    // nothing.
    if (!r.semPreco.isEmpty()) {
      showInfo(QStringLiteral("Sem preço na negociação %1 para: %2. Mantidos o preço e a "
                              "negociação anteriores.")
                   .arg(para, r.semPreco.join(QStringLiteral(", "))));
    }
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

QCoro::Task<void> PedidoNovoPage::alternarVenda() {
  try {
    // A reference into the controller state, used only before the first await, when the state can
    // still change.
    const PedidoNovoState& s = controller().state();
    if (texto(pedido_.value(QStringLiteral("forma_pagamento"))).isEmpty() &&
        s.prazoSelecionado.value_or(QVariantMap()).isEmpty()) {
      showError(QStringLiteral("Nenhuma Forma de Pagamento selecionada, verifique!"));
      co_return;
    }
    if (s.items.value_or(QList<QVariantMap>()).isEmpty()) {
      showError(QStringLiteral("Nenhum produto na lista, verifique!"));
      co_return;
    }
    fecharOpcoes();
    QPointer<PedidoNovoPage> self(this);
    const QString situacao = texto(pedido_.value(QStringLiteral("situacao")));
    // The credit limit is checked only when credit blocking is on and the order is a proposal (P),
    // that is, when it is about to become a sale.
    if (PedidoNovoController::bloqueioCredito() && situacao == u"P") {
      const bool saldo = co_await controller().validarSaldoCompra(id());
      if (!self) co_return;
      if (!saldo) {
        showError(CreditoCliente::kSemLimite);
        co_return;
      }
    }
    const std::optional<QVariantMap> novo = co_await controller().transformarPedido(id(), situacao);
    if (!self || !novo) co_return;
    // The editor takes the returned order, and the message follows its new situacao: P means it
    // went back to proposal, anything else means it became a sale.
    setPedido(*novo);
    showSuccess(texto(novo->value(QStringLiteral("situacao"))) == u"P"
                    ? QStringLiteral("Retornado o pedido para PROPOSTA")
                    : QStringLiteral("Alterado o pedido para VENDA"));
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Opens the delivery address form filled from endereco_ and waits until it closes.
QCoro::Task<void> PedidoNovoPage::abrirEntrega() {
  try {
    QPointer<PedidoNovoPage> self(this);
    auto* entrega = new EntregaPedido;
    entrega->preencher(endereco_);
    // Only an order that still has its local identifier takes a delivery address.
    entrega->setEditavel(id().size() > 15);
    entrega->setConfirmavel(id().size() >= 12);
    ContentDialog::Options o;
    o.title = QStringLiteral("Endereço de Entrega");
    o.dismissible = false;
    // Nine tenths of the window: an 800-pixel window allows a 720-pixel dialog.
    o.maxWidth = int(window()->width() * 0.9);
    QPointer<ContentDialog> dialogo = ContentDialog::open(this, entrega, o);
    if (!dialogo) co_return;
    dialogo->setObjectName(QStringLiteral("entrega_dialog"));
    // The form may be destroyed with its dialog; the handlers below and the copy after waiting
    // check this pointer.
    QPointer<EntregaPedido> campos(entrega);
    // Also guarded, since the dialog may already be gone when the form asks to close.
    connect(entrega, &EntregaPedido::fechar, dialogo, [dialogo] {
      if (dialogo) dialogo->dismiss();
    });
    // Each complete CEP starts its own lookup; its result is applied only if the form still
    // exists.
    connect(entrega, &EntregaPedido::cepCompleto, this,
            [this, campos](const QString& cep) { buscarCep(campos, cep); });
    connect(entrega, &EntregaPedido::confirmar, this, [this, campos] { confirmarEntrega(campos); });
    co_await DialogClosing::waitFor(dialogo);
    if (!self) co_return;
    // What was typed stays with the editor for the next opening.
    if (campos) endereco_ = campos->textos();
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Both parameters are values, so they stay valid across the await inside the coroutine.
QCoro::Task<void> PedidoNovoPage::buscarCep(QPointer<EntregaPedido> campos, QString cep) {
  try {
    QPointer<PedidoNovoPage> self(this);
    const auto resposta = co_await controller().buscarCep(cep);
    // A missing page, form or answer ends the lookup without touching the fields.
    if (!self || !campos || !resposta) co_return;
    campos->aplicarCep(*resposta);
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Saves the typed delivery address for this order and customer document.
QCoro::Task<void> PedidoNovoPage::confirmarEntrega(QPointer<EntregaPedido> campos) {
  try {
    if (!campos) co_return;
    QPointer<PedidoNovoPage> self(this);
    const QVariantMap textos = campos->textos();
    QVariantMap endereco;
    // The CEP goes through removeText, while every other field of the form goes through
    // sanitizeText.
    endereco.insert(QStringLiteral("cep"),
                    removeText(textos.value(QStringLiteral("cep")).toString()));
    for (const QString& chave : EntregaPedido::campos()) {
      if (chave == u"cep") continue;
      endereco.insert(chave, sanitizeText(textos.value(chave).toString()));
    }
    const auto linha = co_await controller().salvarEPP(
        id(), texto(pedido_.value(QStringLiteral("cpf_cnpj"))), endereco);
    if (!self) co_return;
    // Only a positive row count is reported; a failed save shows nothing.
    if (linha.value_or(0) > 0) showInfo(QStringLiteral("Endereço salvo com sucesso"));
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Loads the order's departments and opens the notes dialog on the first one; saving is handled by
// salvarObs.
QCoro::Task<void> PedidoNovoPage::abrirObs() {
  try {
    QPointer<PedidoNovoPage> self(this);
    const std::optional<QList<QVariantMap>> lidos = co_await controller().buscarDepto(id());
    if (!self) co_return;
    // A failed lookup (no answer) and an empty list get different messages; only the first is an
    // error.
    if (!lidos) {
      showError(QStringLiteral("Falha ao buscar os setores do pedido, tente novamente."));
      co_return;
    }
    const QList<QVariantMap> deptos = *lidos;
    if (deptos.isEmpty()) {
      showInfo(QStringLiteral("Não Permitido informar OBS, nenhum setor cadastrado!"));
      co_return;
    }
    const QString primeiro = texto(deptos.first().value(QStringLiteral("nome")));
    // The controller and obs_ start on the first department, matching what the dialog shows first.
    controller().setNome(primeiro);
    obs_ = ObsPedido::notaDe(deptos, primeiro);
    auto* obs = new ObsPedido(deptos, primeiro, enviado());
    ContentDialog::Options o;
    o.title = QStringLiteral("OBS");
    o.dismissible = false;
    o.maxWidth = 480;
    QPointer<ContentDialog> dialogo = ContentDialog::open(this, obs, o);
    if (!dialogo) co_return;
    dialogo->setObjectName(QStringLiteral("obs_dialog"));
    QPointer<ObsPedido> campos(obs);
    connect(obs, &ObsPedido::fechar, dialogo, [dialogo] {
      if (dialogo) dialogo->dismiss();
    });
    // Switching department updates the controller's chosen name and copies the shown note into
    // obs_.
    connect(obs, &ObsPedido::departamentoEscolhido, this, [this, campos](const QString& nome) {
      controller().setNome(nome);
      if (campos) obs_ = campos->texto();
    });
    connect(obs, &ObsPedido::salvar, this, [this, campos] { salvarObs(campos); });
    // Waits so the try block still catches failures while the dialog is up.
    co_await DialogClosing::waitFor(dialogo);
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Saves the note typed for the dialog's current department and refreshes the dialog from the
// database.
QCoro::Task<void> PedidoNovoPage::salvarObs(QPointer<ObsPedido> campos) {
  try {
    if (!campos) co_return;
    QPointer<PedidoNovoPage> self(this);
    const QString depto = campos->departamento();
    // Line breaks become spaces first: the filter drops them and would glue the words on either
    // side. A note the filter leaves blank is as empty as one never typed.
    const QString limpo = sanitizeText(campos->texto().simplified()).trimmed();
    if (limpo.isEmpty()) {
      showInfo(QStringLiteral("OBS setor ") + depto + QStringLiteral(" vazia, verifique"));
      co_return;
    }
    // Only an id made entirely of digits is sent as the order number; for example "0120051" is
    // sent as text, while an id with any other character sends no order number.
    bool numerico = false;
    id().toLongLong(&numerico);
    const std::optional<QString> pedido = numerico ? std::optional<QString>(id()) : std::nullopt;
    // The department name is passed as both of the last two arguments.
    const std::optional<qint64> linha =
        co_await controller().inserirObs(limpo, pedido, depto, depto);
    // A missing or non-positive row id stops here without a message; the note stays in the dialog.
    if (!self || linha.value_or(0) <= 0) co_return;
    const std::optional<QList<QVariantMap>> atualizados = co_await controller().buscarDepto(id());
    if (!self) co_return;
    // The dialog is refreshed only if it is still open and the reload answered.
    if (campos && atualizados) {
      campos->setDepartamentos(*atualizados);
      campos->setTexto(limpo);
    }
    obs_ = limpo;
    showSuccess(QStringLiteral("OBS setor ") + depto + QStringLiteral(" no pedido salvo!"));
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}

// Sends the order after a confirmation that cannot be dismissed; the controller's result decides
// what is shown.
QCoro::Task<void> PedidoNovoPage::transmitir() {
  try {
    QPointer<PedidoNovoPage> self(this);
    ConfirmDialog::Options pergunta;
    pergunta.title = QStringLiteral("Pedido ") + id();
    pergunta.text = QStringLiteral("Tem certeza que quer transmitir o Pedido ?");
    pergunta.dismissible = false;
    const bool sim = co_await ConfirmDialog::ask(this, pergunta);
    if (!self) co_return;
    // A refusal is reported, unlike the other confirmations here, which end silently.
    if (!sim) {
      showInfo(QStringLiteral("Operação cancelada pelo usuário."));
      co_return;
    }
    using Tipo = PedidoNovoController::Transmissao::Tipo;
    const PedidoNovoController::Transmissao r = co_await controller().transmitirPedido(pedido_);
    if (!self) co_return;
    // Numbered, or turned into a sale, before it stopped: the editor goes on with the order as it
    // now stands.
    if (r.pedido) setPedido(*r.pedido);
    switch (r.tipo) {
      case Tipo::enviado: {
        hideLoader();
        // The success message is shown before the screens are popped.
        showSuccess(r.mensagem);
        // Back past the editor and the screen beneath it.
        QPointer<Navigator> nav = navigator();
        if (nav) {
          nav->pop(true);
          nav->pop(true);
        }
        break;
      }
      case Tipo::informacao:
        showInfo(r.mensagem);
        break;
      case Tipo::erro:
        showError(r.mensagem);
        break;
      // These two results show nothing from the editor.
      case Tipo::jaInformado:
      case Tipo::emAndamento:
        break;
    }
  } catch (const std::exception& e) {
    registrarFalha(e);
  }
}
