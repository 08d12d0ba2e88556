/*
 * The screen that sends pending orders. A stacked body switches among a spinner, the card list and
 * an empty label to match the controller's state, and a floating "Enviar Pedidos" button starts
 * the send. The controller's progress signals show and dismiss a progress dialog. enviarPedidos
 * awaits the send, shows one notice for the outcome, lists the unsent orders with their reasons,
 * then reloads the pending list. Every state reaches followStatus and also rebuilds the screen.
 */
#include "pages/pedido_enviar/pedido_enviar_page.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "framework/notice_dialog.h"
#include "framework/progress_dialog.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/pedido_card_delegate.h"
#include "widgets/pedido_list_model.h"
#include "widgets/spinner.h"
#include "widgets/top_bar.h"

PedidoEnviarPage::PedidoEnviarPage(PedidoEnviarController* controller, QWidget* parent)
    : BaseState<PedidoEnviarController>(controller, parent) {
  setObjectName("pedido_enviar_page");
  const ColorsApp& cores = ColorsApp::instance();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar("Pedidos pendentes de Envio", this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, &PedidoEnviarPage::voltar);
  layout->addWidget(topBar_);

  // Page order matters: build shows the spinner by index 0, so the loading page must be added
  // first.
  body_ = new QStackedWidget(this);
  body_->setObjectName("pedido_enviar_corpo");
  // A grey Window fill lies behind the cards; the list's transparent background lets it show
  // through.
  body_->setAutoFillBackground(true);
  QPalette pal = body_->palette();
  pal.setColor(QPalette::Window, cores.grey100);
  body_->setPalette(pal);
  layout->addWidget(body_, 1);

  auto* carregando = new QWidget(body_);
  auto* carregandoLayout = new QVBoxLayout(carregando);
  spinner_ = new Spinner(Spinner::Kind::Circular, cores.primary, 40, carregando);
  spinner_->setObjectName("pedido_enviar_progresso");
  carregandoLayout->addWidget(spinner_, 0, Qt::AlignCenter);
  body_->addWidget(carregando);

  model_ = new PedidoListModel(this);
  // Room under the last card for the floating button.
  listaBox_ = new QWidget(body_);
  auto* listaLayout = new QVBoxLayout(listaBox_);
  listaLayout->setContentsMargins(0, 0, 0, 72);
  lista_ = new QListView(listaBox_);
  lista_->setObjectName("pedidos_pendentes");
  lista_->setAccessibleName("Pedidos pendentes de Envio");
  lista_->setModel(model_);
  lista_->setItemDelegate(new PedidoCardDelegate(ColorsApp::instance().success, lista_));
  lista_->setSelectionMode(QAbstractItemView::NoSelection);
  lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  lista_->setUniformItemSizes(true);
  lista_->setFrameShape(QFrame::NoFrame);
  lista_->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
  listaLayout->addWidget(lista_);
  body_->addWidget(listaBox_);

  vazio_ = new QLabel("Nenhum Pedido pendende de envio", body_);
  vazio_->setObjectName("nenhum_pendente");
  vazio_->setAlignment(Qt::AlignCenter);
  vazio_->setFont(TextStyles::textMedium(16));
  body_->addWidget(vazio_);

  // Floating outside the layout; placeButton centres it 16 px above the bottom edge.
  enviar_ = new QPushButton("Enviar Pedidos", this);
  enviar_->setObjectName("enviar_pedidos");
  enviar_->setCursor(Qt::PointingHandCursor);
  enviar_->setFont(TextStyles::textButtonLabel());
  enviar_->setMinimumSize(200, 44);
  enviar_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                        "border-radius:22px;padding:0 24px;}")
                             .arg(cores.primary.name()));
  connect(enviar_, &QPushButton::clicked, this, [this] {
    // Started without an awaiter: enviarPedidos catches what it can throw.
    enviarPedidos();
  });

  // The progress dialog follows the send, order by order.
  QPointer<PedidoEnviarPage> self(this);
  // Each progress text shows the dialog over the window again with that text.
  connect(&this->controller(), &PedidoEnviarController::progresso, this,
          [this](const QString& texto) { ProgressDialog::show(window(), texto); });
  connect(&this->controller(), &PedidoEnviarController::progressoFechado, this,
          [] { ProgressDialog::dismiss(); });

  // The filter accepts every state, so every state rebuilds the body.
  consume([this](const PedidoEnviarState& s) { listener(s); },
          [](const PedidoEnviarState&) { return true; },
          [this](const PedidoEnviarState& s) { build(s); });
}

void PedidoEnviarPage::onReady() {
  controller().buscarPedidos();
}

void PedidoEnviarPage::listener(const PedidoEnviarState& s) {
  followStatus(s);
}

void PedidoEnviarPage::build(const PedidoEnviarState& s) {
  // While loading only the spinner page shows, and the model keeps its earlier orders.
  if (s.status == PedidoEnviarStatus::loading) {
    body_->setCurrentIndex(0);
    return;
  }
  model_->setPedidos(s.pedidos);
  // The cast gives both branches of the conditional one pointer type (QLabel* against QWidget*).
  body_->setCurrentWidget(s.pedidos.isEmpty() ? static_cast<QWidget*>(vazio_) : listaBox_);
}

QCoro::Task<void> PedidoEnviarPage::enviarPedidos() {
  // The page may close during any await. self then turns null, and the code stops before touching
  // the page again.
  QPointer<PedidoEnviarPage> self(this);
  try {
    using Tipo = PedidoEnviarController::ResultadoEnvio::Tipo;
    const auto r = co_await controller().enviarPedidos();
    // An emAndamento result ends here with no notice and no reload.
    if (!self || r.tipo == Tipo::emAndamento) co_return;
    // What went, and every order that did not with its reason.
    const PedidoEnviarController::Aviso aviso = PedidoEnviarController::aviso(r);
    switch (aviso.tipo) {
      case PedidoEnviarController::Aviso::Tipo::sucesso:
        showSuccess(aviso.texto);
        break;
      case PedidoEnviarController::Aviso::Tipo::informacao:
        showInfo(aviso.texto);
        break;
      case PedidoEnviarController::Aviso::Tipo::erro:
        // A send stopped by a failure has shown its error already (its state).
        if (r.tipo != Tipo::nenhum) showError(aviso.texto);
        break;
      case PedidoEnviarController::Aviso::Tipo::nenhum:
        break;
    }
    // Each order of the list that did not go, with its reason, in full.
    if (!r.naoEnviados.isEmpty()) {
      NoticeDialog::Options naoEnviados;
      naoEnviados.title = QStringLiteral("Pedidos não enviados");
      naoEnviados.lines = r.naoEnviados;
      // Waits until the list of unsent orders is closed, then checks again that the page still
      // exists.
      co_await NoticeDialog::show(this, naoEnviados);
      if (!self) co_return;
    }
    // Whatever the outcome, the list shows what is still pending (orders sent before a stop
    // leave it).
    co_await controller().buscarPedidos();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao enviar os pedidos"), QString::fromUtf8(e.what()));
    // Dismissed here so a failure does not leave the progress dialog on screen.
    if (self) ProgressDialog::dismiss();
  }
}

// The floating button is outside the layout, so each resize places it again.
void PedidoEnviarPage::resizeEvent(QResizeEvent* event) {
  BaseState<PedidoEnviarController>::resizeEvent(event);
  placeButton();
}

void PedidoEnviarPage::placeButton() {
  enviar_->adjustSize();
  const QSize size = enviar_->sizeHint().expandedTo(enviar_->minimumSize());
  enviar_->setGeometry((width() - size.width()) / 2, height() - size.height() - 16, size.width(),
                       size.height());
  enviar_->raise();
}
