/*
 * Builds the customer detail screen and reacts to the controller's states. The constructor reads
 * the customer row and the mode from the argument map. It then lays out the top bar with its
 * legend button, the card, the receivables table (hidden at first) and, in order mode only, the
 * order button, and hands listener and build to consume. onReady starts the receivables load. From
 * then on listener drives the loader, the reasons dialog, plain errors and the hand-off to a new
 * order, while build recolours the card and refills the table. confirmarPedido is the only place
 * here that asks the controller to create an order.
 */
#include "pages/clientes/cliente_detail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/navigator.h"
#include "pages/clientes/widgets/cliente_card.h"
#include "pages/clientes/widgets/titulos_cliente_model.h"
#include "pages/clientes/widgets/titulos_cliente_table.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/clock.h"
#include "widgets/top_bar.h"

namespace {

// A dot of the legend.
class Ponto : public QWidget {
 public:
  // Fixed at 18×18 so every legend row's dot has the same size and lines up with the others.
  Ponto(const QColor& cor, QWidget* parent) : QWidget(parent), cor_(cor) { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor_);
    // Inset by one pixel on each side so the antialiased edge of the circle is not cut off by the
    // widget's bounds.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }

 private:
  QColor cor_;
};

}  // namespace

ClienteDetail::ClienteDetail(ClienteController* controller, const QVariant& arguments,
                             QWidget* parent)
    : BaseState<ClienteController>(controller, parent) {
  setObjectName("cliente_detail");
  // Fills the screen with a white Window colour instead of letting the parent's background show
  // through.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  const QVariantMap args = arguments.toMap();
  cliente_ = args.value(QStringLiteral("cliente")).toMap();
  const QVariant modo = args.value(QStringLiteral("isPedido"));
  // Order mode needs a real boolean true: an absent key, or a value of any other type such as the
  // text "true", leaves the screen in browse mode.
  isPedido_ = modo.typeId() == QMetaType::Bool && modo.toBool();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topBar_ = new TopBar(QStringLiteral("Detalhe Cliente"), this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, [this] {
    // Back pops with no result, unlike abrirPedido, which pops with the order map for the opener
    // to see.
    if (auto* nav = navigator()) nav->pop();
  });
  // Parented to the top bar and placed among its action widgets, to the right of the title.
  auto* legenda = new QToolButton(topBar_);
  legenda->setObjectName("legenda_cores");
  legenda->setToolTip(QStringLiteral("Cor de fundo do Cabeçalho"));
  legenda->setAccessibleName(QStringLiteral("Legenda"));
  legenda->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Info, ColorsApp::instance().grey600));
  legenda->setIconSize(QSize(24, 24));
  legenda->setFixedSize(48, 48);
  legenda->setAutoRaise(true);
  legenda->setCursor(Qt::PointingHandCursor);
  // A 24px radius on the 48×48 button makes the hover highlight a circle.
  legenda->setStyleSheet(
      "QToolButton{border:none;border-radius:24px;background:transparent;}"
      "QToolButton:hover{background:" +
      ColorsApp::css(ColorsApp::instance().black8) + ";}");
  connect(legenda, &QToolButton::clicked, this, [this] { abrirLegenda(); });
  topBar_->addActionWidget(legenda);
  layout->addWidget(topBar_);

  auto* corpo = new QWidget(this);
  auto* corpoLayout = new QVBoxLayout(corpo);
  corpoLayout->setContentsMargins(12, 8, 12, 12);
  corpoLayout->setSpacing(12);
  card_ = new ClienteCard(cliente_, corpo);
  corpoLayout->addWidget(card_);
  titulosModel_ = new TitulosClienteModel(this);
  tabela_ = new TitulosClienteTable(titulosModel_, corpo);
  // Stays hidden until build finds at least one receivable.
  tabela_->hide();
  corpoLayout->addWidget(tabela_, 1);
  corpoLayout->addStretch(0);
  layout->addWidget(corpo, 1);

  // botaoPedido_ keeps its nullptr default in browse mode, so nothing may assume the button
  // exists.
  if (isPedido_) {
    botaoPedido_ =
        new QPushButton(QStringLiteral("Analise o Cliente e prossiga\nClique aqui"), this);
    botaoPedido_->setObjectName("criar_pedido");
    botaoPedido_->setCursor(Qt::PointingHandCursor);
    botaoPedido_->setMinimumSize(260, 56);
    botaoPedido_->setFont(TextStyles::textButtonLabel());
    // The pressed colour is concatenated into the sheet first; the %1 slot is then filled with the
    // primary colour by arg.
    botaoPedido_->setStyleSheet(
        QString(
            "QPushButton{background:%1;color:white;border:none;border-radius:7px;padding:8px 20px;"
            "text-align:center;}QPushButton:pressed{background:" +
            ColorsApp::css(ColorsApp::instance().primaryPressed) + ";}")
            .arg(ColorsApp::instance().primary.name()));
    connect(botaoPedido_, &QPushButton::clicked, this, [this] { confirmarPedido(); });
    layout->addWidget(botaoPedido_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
  }

  // listener deals with every status, including loading, through the loader. The predicate paired
  // with build rejects only the loading status.
  consume([this](const ClienteState& s) { listener(s); },
          [](const ClienteState& s) { return s.status != ClienteStateStatus::loading; },
          [this](const ClienteState& s) { build(s); });
}

void ClienteDetail::onReady() {
  // Runs once the screen is ready, passing the whole customer row to the controller.
  controller().findTitulosClienteByCnpj(cliente_);
}

void ClienteDetail::build(const ClienteState& s) {
  // Green only once the check has run and found nothing.
  card_->setOk(s.errors.has_value() && s.errors->isEmpty());
  // A state with no titulos list counts as an empty one, which hides the table.
  const QList<QVariantMap> titulos = s.titulos.value_or(QList<QVariantMap>{});
  // A single instant is passed in so that every row's overdue flag is judged against the same
  // moment.
  titulosModel_->setTitulos(titulos, Clock::now());
  tabela_->setVisible(!titulos.isEmpty());
}

void ClienteDetail::listener(const ClienteState& s) {
  // .any catches every status not listed here and only hides the loader.
  matchAny<void>(s.status, {.any = [this] { hideLoader(); },
                            .loading = [this] { showLoader(); },
                            .error =
                                [this, s] {
                                  // s is captured by copy, so the lambda reads its own snapshot of
                                  // the state.
                                  hideLoader();
                                  // The check's refusal lists its reasons; any other failure (an
                                  // order that could not be made after the check found reasons
                                  // included) says what failed.
                                  const bool doCheck =
                                      s.errorMessage == ClienteController::mensagemPendencias();
                                  // Both conditions are needed: the check's own message together
                                  // with an empty reason list falls through to showError with that
                                  // message.
                                  if (doCheck && s.errors && !s.errors->isEmpty()) {
                                    mostrarMotivos(*s.errors);
                                  } else {
                                    // A state without a message shows an empty error text.
                                    showError(s.errorMessage.value_or(QString()));
                                  }
                                },
                            .isPedido =
                                [this, s] {
                                  hideLoader();
                                  abrirPedido(s.pedido);
                                }});
}

void ClienteDetail::abrirPedido(const QVariantMap& pedido) {
  // Only the local navigator pointer is used after pop, since pop may remove this screen; the
  // QPointer also makes a destroyed navigator read as null.
  QPointer<Navigator> nav = navigator();
  if (!nav) return;
  // This screen goes first; its opener learns an order was started.
  nav->pop(pedido);
  // The new order route receives the same map that the opener received.
  nav->push(QStringLiteral("/pedido/new"), pedido);
}

void ClienteDetail::mostrarMotivos(const QStringList& motivos) {
  // Only one reasons dialog stays open: an earlier one is dismissed before the new one is built.
  if (motivos_) motivos_->dismiss();
  auto* conteudo = new QWidget;
  auto* layout = new QVBoxLayout(conteudo);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* lista = new QWidget;
  auto* listaLayout = new QVBoxLayout(lista);
  listaLayout->setContentsMargins(0, 0, 0, 0);
  listaLayout->setSpacing(8);
  for (const QString& motivo : motivos) {
    auto* label = new QLabel(motivo, lista);
    label->setObjectName("motivo");
    // Plain text, so a reason containing markup-like characters is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(TextStyles::textBold(13));
    listaLayout->addWidget(label);
  }
  auto* rolagem = new QScrollArea(conteudo);
  rolagem->setObjectName("motivos_rolagem");
  // Read (and scrolled with the arrows) as the reasons it holds.
  rolagem->setAccessibleName(motivos.join(QStringLiteral("; ")));
  // A resizable widget makes the list take the viewport's width, so word wrap works; horizontal
  // scrolling is turned off to match.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setWidget(lista);
  // The second selector reaches the viewport and the list inside it, which would otherwise keep
  // their own background.
  rolagem->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget{background:white;}");
  layout->addWidget(rolagem);
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), conteudo);
  fechar->setObjectName("fechar_motivos");
  fechar->setCursor(Qt::PointingHandCursor);
  fechar->setMinimumSize(100, 36);
  fechar->setStyleSheet("QPushButton{background:" + ColorsApp::css(ColorsApp::instance().grey500) +
                        ";color:white;border:none;border-radius:7px;"
                        "font-weight:bold;padding:6px 16px;}QPushButton:pressed{background:" +
                        ColorsApp::css(ColorsApp::instance().grey600) + ";}");
  layout->addWidget(fechar, 0, Qt::AlignRight);

  ContentDialog::Options opcoes;
  opcoes.title = QStringLiteral("Motivo de Negativa");
  // With dismissible off, the code here closes the dialog only through Fechar, a later
  // mostrarMotivos call or this screen's destruction.
  opcoes.dismissible = false;
  motivos_ = ContentDialog::open(this, conteudo, opcoes);
  // open can return null; in that case no name, lifetime tie or button handler is set up.
  if (!motivos_) return;
  motivos_->setObjectName("motivo_negativa");
  // The dialog belongs to the window; it must not outlive this screen.
  connect(this, &QObject::destroyed, motivos_, &ContentDialog::dismiss);
  // The lambda holds its own guarded copy, so a click after the dialog object is gone does
  // nothing.
  QPointer<ContentDialog> dialogo = motivos_;
  connect(fechar, &QPushButton::clicked, this, [dialogo] {
    if (dialogo) dialogo->dismiss();
  });
  // Keyboard focus starts on Fechar.
  fechar->setFocus();
}

void ClienteDetail::abrirLegenda() {
  auto* conteudo = new QWidget;
  auto* layout = new QVBoxLayout(conteudo);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  // One row per colour, in the order listed here.
  const struct {
    QColor cor;
    const char16_t* texto;
  } linhas[] = {{ColorsApp::instance().red, u"Cliente com Pendências"},
                {ColorsApp::instance().green, u"Cliente OK"}};
  for (const auto& l : linhas) {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(12);
    linha->addWidget(new Ponto(l.cor, conteudo));
    auto* texto = new QLabel(QString::fromUtf16(l.texto), conteudo);
    texto->setFont(TextStyles::textRegular(15));
    linha->addWidget(texto, 1);
    layout->addLayout(linha);
  }
  ContentDialog::Options opcoes;
  opcoes.title = QStringLiteral("Cor de fundo do Cabeçalho");
  opcoes.dismissible = true;
  // Unlike the reasons dialog, the legend keeps no member pointer; it is named and tied to this
  // screen's lifetime only when open succeeds.
  if (ContentDialog* d = ContentDialog::open(this, conteudo, opcoes)) {
    d->setObjectName("legenda_dialog");
    connect(this, &QObject::destroyed, d, &ContentDialog::dismiss);
  }
}

QCoro::Task<void> ClienteDetail::confirmarPedido() {
  // The dialog wait suspends this coroutine; if the screen is destroyed meanwhile, self becomes
  // null and no order is requested.
  QPointer<ClienteDetail> self(this);
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Criar Pedido");
  // The name closes the second line with a question mark, e.g. nome "Ana" gives "Gostaria de criar
  // pedido para este Cliente\nAna?".
  pergunta.text = QStringLiteral("Gostaria de criar pedido para este Cliente\n") +
                  cliente_.value(QStringLiteral("nome")).toString() + u'?';
  pergunta.dismissible = true;
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  if (self && sim) controller().criarPedido(cliente_);
}
