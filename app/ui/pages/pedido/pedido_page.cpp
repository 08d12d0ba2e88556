#include "pages/pedido/pedido_page.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/modal_overlay.h"
#include "framework/navigator.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/pedido_card_delegate.h"
#include "widgets/pedido_list_model.h"
#include "widgets/row_list_view.h"
#include "widgets/search_row.h"
#include "widgets/top_bar.h"

namespace {

constexpr SearchRow::Setup kPesquisa{"Dados Pedidos", "Pesquise pelo nome do Cliente",
                                     "pesquisa_pedidos", "limpar_pesquisa", "buscar_pedidos"};

}  // namespace

PedidoPage::PedidoPage(PedidoController* controller, ListaClientes listaClientes, QWidget* parent)
    : BaseState<PedidoController>(controller, parent), listaClientes_(std::move(listaClientes)) {
  setObjectName(QStringLiteral("pedido_page"));
  const ColorsApp& cores = ColorsApp::instance();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar(QStringLiteral("Lista Pedidos"), this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, &PedidoPage::voltar);
  layout->addWidget(topBar_);

  // Enter, the magnifier and "Limpar" go through the controller's quiet period.
  pesquisa_ = new SearchRow(kPesquisa, this);
  connect(pesquisa_, &SearchRow::submitted, controller, &PedidoController::pesquisar);
  layout->addWidget(pesquisa_);

  verificando_ = new QLabel(QStringLiteral("Verificando os pedidos pendentes"), this);
  verificando_->setObjectName(QStringLiteral("verificando_pedidos"));
  verificando_->setAlignment(Qt::AlignCenter);
  verificando_->hide();
  layout->addWidget(verificando_);
  vazio_ = new QLabel(QStringLiteral("Nenhum pedido pendente"), this);
  vazio_->setObjectName(QStringLiteral("nenhum_pedido"));
  vazio_->setAlignment(Qt::AlignCenter);
  vazio_->setFont(TextStyles::textMedium(16));
  layout->addWidget(vazio_);

  model_ = new PedidoListModel(this);
  // Room under the last card for the floating button.
  caixaLista_ = new QWidget(this);
  auto* caixa = new QVBoxLayout(caixaLista_);
  caixa->setContentsMargins(0, 0, 0, 72);
  lista_ = new RowListView(caixaLista_);
  lista_->setObjectName(QStringLiteral("lista_pedidos"));
  lista_->setAccessibleName(QStringLiteral("Lista Pedidos"));
  lista_->setModel(model_);
  lista_->setItemDelegate(new PedidoCardDelegate(ColorsApp::instance().green900, lista_));
  lista_->setSelectionMode(QAbstractItemView::NoSelection);
  lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  lista_->setUniformItemSizes(true);
  lista_->setFrameShape(QFrame::NoFrame);
  // A tap on a card, or Enter on the current one.
  connect(lista_, &RowListView::rowActivated, this,
          [this](int row) { abrirPedido(model_->pedidos().value(row)); });
  caixa->addWidget(lista_);
  layout->addWidget(caixaLista_, 1);

  criar_ = new QPushButton(QStringLiteral("Criar Pedido"), this);
  criar_->setObjectName(QStringLiteral("criar_pedido_lista"));
  criar_->setCursor(Qt::PointingHandCursor);
  criar_->setFont(TextStyles::textButtonLabel());
  criar_->setMinimumSize(200, 44);
  criar_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                       "border-radius:22px;padding:0 24px;}")
                            .arg(cores.primary.name()));
  connect(criar_, &QPushButton::clicked, this, &PedidoPage::criarPedido);

  consume([this](const PedidoState& s) { listener(s); },
          [](const PedidoState& s) {
            return matchAny<bool>(s.status, {.any = [] { return false; },
                                             .initial = [] { return true; },
                                             .loaded = [] { return true; },
                                             .error = [] { return true; }});
          },
          [this](const PedidoState& s) { build(s); });
}

void PedidoPage::onReady() {
  controller().findAllPedidos();
}

void PedidoPage::listener(const PedidoState& s) {
  followStatus(s);
}

void PedidoPage::build(const PedidoState& s) {
  verificando_->setVisible(s.status == PedidoStatus::loading);
  model_->setPedidos(s.pedidos);
  vazio_->setVisible(s.pedidos.isEmpty());
  caixaLista_->setVisible(!s.pedidos.isEmpty());
}

void PedidoPage::onTopAgain() {
  // Whatever was over this screen (the editor opened from a card, or from the customer detail
  // of "Criar Pedido") may have changed or removed orders: the whole list again, the field
  // keeps its text.
  controller().findAllPedidos();
}

QCoro::Task<void> PedidoPage::abrirPedido(QVariantMap pedido) {
  try {
    QPointer<Navigator> nav = navigator();
    if (!nav) co_return;
    // The list loads again when the editor leaves (onTopAgain).
    co_await nav->push(QStringLiteral("/pedido/new"), pedido);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao abrir o pedido"), QString::fromUtf8(e.what()));
  }
}

void PedidoPage::criarPedido() {
  if (dialogoClientes_) return;
  QWidget* clientes = listaClientes_ ? listaClientes_() : nullptr;
  if (!clientes) {
    DiagnosticLog::line(QStringLiteral("Lista de clientes indisponível: pedido não criado"));
    return;
  }
  // It covers this screen only, so that the screens the list opens go over it. Esc closes it
  // as its back arrow does; a tap beside it does nothing.
  auto* dialogo = new ModalOverlay(this, {.name = QStringLiteral("dialogo_clientes"),
                                          .title = QStringLiteral("Lista Cliente"),
                                          .coverWindow = false,
                                          .fill = true});
  // Closed by Esc: the list again, as after its back arrow (not when this screen is going).
  connect(dialogo, &ModalOverlay::finished, this, [this, dialogo] {
    if (dialogo->isDismissed()) fecharDialogoClientes();
  });
  dialogo->setContent(clientes);
  dialogoClientes_ = dialogo;
  // The list's back arrow, or an order started from it (its editor is open by then).
  connect(clientes, SIGNAL(fechar()), this, SLOT(fecharDialogoClientes()));
  connect(clientes, SIGNAL(pedidoIniciado(QVariantMap)), this, SLOT(fecharDialogoClientes()));
}

QLineEdit* PedidoPage::pesquisa() const {
  return pesquisa_->field();
}

QListView* PedidoPage::lista() const {
  return lista_;
}

QWidget* PedidoPage::dialogoClientes() const {
  return dialogoClientes_;
}

void PedidoPage::fecharDialogoClientes() {
  if (!dialogoClientes_) return;
  const QPointer<ModalOverlay> dialogo = dialogoClientes_;
  dialogoClientes_.clear();
  dialogo->dismiss();
  // Closed by its back arrow: the list again now. Closed because an order was started: the
  // editor is over this screen, and the list loads when it leaves.
  QPointer<Navigator> nav = navigator();
  if (!nav || nav->currentPage() == this) controller().findAllPedidos();
}

void PedidoPage::resizeEvent(QResizeEvent* event) {
  BaseState<PedidoController>::resizeEvent(event);
  posicionar();
}

void PedidoPage::posicionar() {
  criar_->adjustSize();
  const QSize size = criar_->sizeHint().expandedTo(criar_->minimumSize());
  criar_->setGeometry((width() - size.width()) / 2, height() - size.height() - 16, size.width(),
                      size.height());
  criar_->raise();
  if (dialogoClientes_) dialogoClientes_->raise();
}
