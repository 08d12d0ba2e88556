/*
 * The order list screen: a top bar, a search row, a loading label, an empty label, and a card list
 * under a floating "Criar Pedido" button. Enter, the magnifier and the clear action each hand the
 * controller's pesquisar the field's text, or an empty text. States come from the controller
 * through consume: listener sees every one, and build redraws the screen for the states the filter
 * accepts. A card opens the order editor through the navigator. "Criar Pedido" shows the customer
 * list inside a local veil, which closes when the list signals fechar or pedidoIniciado. The list
 * reloads on onReady, when the screen is on top again, and when the dialog is closed by its back
 * arrow.
 */
#include "pages/pedido/lista/pedido_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/navigator.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/pedido_card_delegate.h"
#include "widgets/pedido_list_model.h"
#include "widgets/top_bar.h"

namespace {

// The veil and the box of the customer list's dialog: it covers this screen only, so that the
// screens the list opens go over it.
class DialogoClientes : public QWidget {
 public:
  // Takes the content as its own child and watches the host's resizes so the veil always matches
  // it. show and raise put it above the page's other children, including the floating button.
  DialogoClientes(QWidget* host, QWidget* conteudo) : QWidget(host), conteudo_(conteudo) {
    setObjectName(QStringLiteral("dialogo_clientes"));
    conteudo_->setParent(this);
    host->installEventFilter(this);
    posicionar();
    show();
    raise();
  }

  // Fills the host and insets the white box by a twentieth of each side. For an 800×600 host the
  // box runs from 40,30 to 760,570, that is 720×540.
  void posicionar() {
    setGeometry(parentWidget()->rect());
    const QRect caixa = rect().adjusted(width() / 20, height() / 20, -width() / 20, -height() / 20);
    conteudo_->setGeometry(caixa);
  }

 protected:
  // Only the host's resizes move the veil; every event still goes on to the base filter.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) posicionar();
    return QWidget::eventFilter(watched, e);
  }
  // Dims the whole host with black at alpha 138 of 255, then paints white behind the box so the
  // content sits on an opaque card.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    p.fillRect(conteudo_->geometry(), Qt::white);
  }
  // Accepting every press keeps a tap on the veil from reaching the page below. It also means a
  // tap beside the box never closes the dialog.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }

 private:
  // A child from the constructor onward, so it is deleted together with the veil.
  QWidget* conteudo_;
};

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

  // The search row (75 high): the field with its red "Limpar" control, and the search card.
  auto* linha = new QWidget(this);
  linha->setFixedHeight(75);
  auto* busca = new QHBoxLayout(linha);
  busca->setContentsMargins(12, 8, 12, 8);
  busca->setSpacing(8);
  auto* campo = new QVBoxLayout;
  campo->setSpacing(2);
  auto* rotulo = new QLabel(QStringLiteral("Dados Pedidos"), linha);
  rotulo->setFont(TextStyles::textRegular(12));
  campo->addWidget(rotulo);
  pesquisa_ = new QLineEdit(linha);
  pesquisa_->setObjectName(QStringLiteral("pesquisa_pedidos"));
  pesquisa_->setPlaceholderText(QStringLiteral("Pesquise pelo nome do Cliente"));
  pesquisa_->setToolTip(QStringLiteral("Dados Pedidos"));
  pesquisa_->setAccessibleName(QStringLiteral("Dados Pedidos"));
  pesquisa_->setAlignment(Qt::AlignCenter);
  pesquisa_->setMaxLength(60);
  // The row is 75 high: the field keeps its text whole inside it.
  pesquisa_->setStyleSheet(QStringLiteral("QLineEdit{padding:4px 13px;}"));
  // The clear action sits at the field's leading edge. It empties the field and searches with an
  // empty text.
  QAction* limpar =
      pesquisa_->addAction(PaintedIcons::icon(PaintedIcons::Glyph::Close, QColor(0xF4, 0x43, 0x36)),
                           QLineEdit::LeadingPosition);
  limpar->setObjectName(QStringLiteral("limpar_pesquisa"));
  limpar->setToolTip(QStringLiteral("Limpar"));
  connect(limpar, &QAction::triggered, this, [this] {
    pesquisa_->clear();
    this->controller().pesquisar(QString());
  });
  // Searching happens only on Enter, the magnifier or the clear action; typing alone sends
  // nothing.
  connect(pesquisa_, &QLineEdit::returnPressed, this,
          [this] { this->controller().pesquisar(pesquisa_->text()); });
  campo->addWidget(pesquisa_);
  busca->addLayout(campo, 1);
  auto* buscar = new QToolButton(linha);
  buscar->setObjectName(QStringLiteral("buscar_pedidos"));
  buscar->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Search, cores.primary));
  buscar->setIconSize(QSize(28, 28));
  buscar->setFixedSize(52, 52);
  buscar->setCursor(Qt::PointingHandCursor);
  buscar->setStyleSheet(QStringLiteral(
      "QToolButton{background:white;border:1px solid #E0E0E0;border-radius:6px;}"
      "QToolButton:hover{background:#FAFAFA;}QToolButton:pressed{background:#EEEEEE;}"));
  connect(buscar, &QToolButton::clicked, this,
          [this] { this->controller().pesquisar(pesquisa_->text()); });
  busca->addWidget(buscar);
  layout->addWidget(linha);

  // Hidden at first; build shows it only while the status is loading.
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

  // The model belongs to the page and the delegate to the view. Taps read their order from
  // model_->pedidos() by row.
  model_ = new PedidoListModel(this);
  // Room under the last card for the floating button.
  caixaLista_ = new QWidget(this);
  auto* caixa = new QVBoxLayout(caixaLista_);
  caixa->setContentsMargins(0, 0, 0, 72);
  lista_ = new QListView(caixaLista_);
  lista_->setObjectName(QStringLiteral("lista_pedidos"));
  lista_->setModel(model_);
  lista_->setItemDelegate(new PedidoCardDelegate(QColor(0x1B, 0x5E, 0x20), lista_));
  lista_->setSelectionMode(QAbstractItemView::NoSelection);
  lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Uniform sizes let the view measure one card and use that height for every row.
  lista_->setUniformItemSizes(true);
  lista_->setFrameShape(QFrame::NoFrame);
  connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
    // QList::value gives an empty map for a row outside the model's list, so a stale index opens
    // the editor with an empty order rather than reading out of range.
    if (i.isValid()) abrirPedido(model_->pedidos().value(i.row()));
  });
  caixa->addWidget(lista_);
  layout->addWidget(caixaLista_, 1);

  // Kept out of the layout: posicionar centres it 16 px above the bottom edge. The list box's 72
  // px bottom margin keeps the last card clear of it.
  criar_ = new QPushButton(QStringLiteral("Criar Pedido"), this);
  criar_->setObjectName(QStringLiteral("criar_pedido_lista"));
  criar_->setCursor(Qt::PointingHandCursor);
  criar_->setFont(TextStyles::textButtonLabel());
  criar_->setMinimumSize(200, 44);
  criar_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                       "border-radius:22px;padding:0 24px;}")
                            .arg(cores.primary.name()));
  connect(criar_, &QPushButton::clicked, this, &PedidoPage::criarPedido);

  // The first callback gets every state. The second decides from the status whether the third
  // rebuilds the screen; initial, loaded and error answer true.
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

// The empty label and the list box are exclusive. For example, a loaded state with no orders shows
// only "Nenhum pedido pendente".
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

// The map is taken by value because the coroutine outlives the click that starts it. The click
// handler does not await it, so a failed push is logged here and not rethrown.
QCoro::Task<void> PedidoPage::abrirPedido(QVariantMap pedido) {
  try {
    QPointer<Navigator> nav = navigator();
    // The QPointer ends the call quietly when there is no navigator.
    if (!nav) co_return;
    // The list loads again when the editor leaves (onTopAgain).
    co_await nav->push(QStringLiteral("/pedido/new"), pedido);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao abrir o pedido"), QString::fromUtf8(e.what()));
  }
}

void PedidoPage::criarPedido() {
  // One dialog at a time: pressing again while it is open does nothing.
  if (dialogoClientes_) return;
  // With no builder, or a builder that returns null, nothing opens and the reason is logged.
  QWidget* clientes = listaClientes_ ? listaClientes_() : nullptr;
  if (!clientes) {
    DiagnosticLog::line(QStringLiteral("Lista de clientes indisponível: pedido não criado"));
    return;
  }
  // The veil becomes a child of this page and the customer list a child of the veil.
  dialogoClientes_ = new DialogoClientes(this, clientes);
  // The list's back arrow, or an order started from it (its editor is open by then).
  connect(clientes, SIGNAL(fechar()), this, SLOT(fecharDialogoClientes()));
  connect(clientes, SIGNAL(pedidoIniciado(QVariantMap)), this, SLOT(fecharDialogoClientes()));
}

// Guarded by the pointer, so the second of the two signals, or any repeated call, does nothing.
void PedidoPage::fecharDialogoClientes() {
  if (!dialogoClientes_) return;
  dialogoClientes_->hide();
  // deleteLater and not delete, because this runs inside a signal from the customer list, which is
  // a child of the veil.
  dialogoClientes_->deleteLater();
  // Cleared at once so criarPedido can open a new dialog and posicionar stops raising this one.
  dialogoClientes_.clear();
  // Closed by its back arrow: the list again now. Closed because an order was started: the
  // editor is over this screen, and the list loads when it leaves.
  QPointer<Navigator> nav = navigator();
  // Without a navigator the list reloads anyway.
  if (!nav || nav->currentPage() == this) controller().findAllPedidos();
}

// The floating button is outside the layout, so each resize places it again.
void PedidoPage::resizeEvent(QResizeEvent* event) {
  BaseState<PedidoController>::resizeEvent(event);
  posicionar();
}

void PedidoPage::posicionar() {
  criar_->adjustSize();
  // At least 200×44. On a 400×700 page a 200×44 button lands at x 100 and y 640.
  const QSize size = criar_->sizeHint().expandedTo(criar_->minimumSize());
  criar_->setGeometry((width() - size.width()) / 2, height() - size.height() - 16, size.width(),
                      size.height());
  criar_->raise();
  // Raised after the button so an open veil stays over it.
  if (dialogoClientes_) dialogoClientes_->raise();
}
