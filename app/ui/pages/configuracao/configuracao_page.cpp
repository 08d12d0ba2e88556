/*
 * Builds the settings screen: a top bar with a save button over a stacked body. The body shows
 * either the scrolling card, holding the session form and the maintenance buttons, or a full-page
 * progress view. Clicks and form signals start coroutine actions through iniciar, which hands them
 * to guarded with an error message. Each controller state goes to listener, which follows the
 * status, and to build, which shows the progress view only while the status is sync. The actions
 * hold a QPointer to the page and stop after any await if the page is gone.
 */
#include "pages/configuracao/configuracao_page.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/confirm_dialog.h"
#include "framework/navigator.h"
#include "pages/configuracao/widgets/botoes_manutencao.h"
#include "pages/configuracao/widgets/formulario_sessao.h"
#include "pages/configuracao/widgets/restauracao_backup.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/top_bar.h"

namespace {

// Colour of the save icon in the top bar.
const QColor kVerde(0x43, 0xA0, 0x47);
// Fallback failure message that iniciar uses when the caller gives none.
const QString kFalha = QStringLiteral("Falha na tela de configurações");

}  // namespace

ConfiguracaoPage::ConfiguracaoPage(ConfiguracaoController* controller, const QVariant& arguments,
                                   QWidget* parent)
    : BaseState<ConfiguracaoController>(controller, parent) {
  Q_UNUSED(arguments);
  setObjectName("configuracao_page");
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  topBar_ = new TopBar("Configurações", this, ColorsApp::instance().primary);
  connect(topBar_, &TopBar::backClicked, this, [this] {
    if (auto* nav = navigator()) nav->pop();
  });
  auto* salvarBotao = new QToolButton(topBar_);
  salvarBotao->setObjectName("salvar");
  salvarBotao->setToolTip("Salvar");
  salvarBotao->setAccessibleName("Salvar");
  salvarBotao->setCursor(Qt::PointingHandCursor);
  salvarBotao->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Save, kVerde));
  salvarBotao->setIconSize(QSize(28, 28));
  salvarBotao->setFixedSize(48, 48);
  salvarBotao->setAutoRaise(true);
  salvarBotao->setStyleSheet(
      "QToolButton{border:none;border-radius:24px;background:transparent;}"
      "QToolButton:hover{background:" +
      ColorsApp::css(ColorsApp::instance().black8) + ";}");
  // The save button and Enter in a session field (salvarPedido) both lead to the same salvar
  // coroutine.
  connect(salvarBotao, &QToolButton::clicked, this,
          [this] { iniciar(salvar(), QStringLiteral("Erro ao salvar as configurações")); });
  topBar_->addActionWidget(salvarBotao);
  layout->addWidget(topBar_);

  corpo_ = new QStackedWidget(this);
  // Index 0 is the scrolling list and index 1 is the progress view; build switches between them by
  // widget.
  corpo_->addWidget(buildLista());
  corpo_->addWidget(buildProgresso());
  layout->addWidget(corpo_, 1);

  // The form is filled once here from the controller's stored data; build and listener never
  // refill it, so later states leave the typed values alone.
  formulario_->preencher(this->controller().lerDados());

  // The filter accepts every state, so both listener and build run on each change.
  consume([this](const ConfiguracaoState& s) { listener(s); },
          [](const ConfiguracaoState&) { return true; },
          [this](const ConfiguracaoState& s) { build(s); });
}

QWidget* ConfiguracaoPage::buildLista() {
  lista_ = new QScrollArea(this);
  lista_->setObjectName("lista_configuracao");
  // Tab goes from field to field and the area follows; the area itself is no stop.
  lista_->setFocusPolicy(Qt::NoFocus);
  lista_->setWidgetResizable(true);
  lista_->setFrameShape(QFrame::NoFrame);
  lista_->setStyleSheet("QScrollArea#lista_configuracao{background:" +
                        ColorsApp::css(ColorsApp::instance().grey200) + ";}");
  auto* fundo = new QWidget;
  fundo->setObjectName("fundo_configuracao");
  fundo->setAttribute(Qt::WA_StyledBackground);
  fundo->setStyleSheet(
      "#fundo_configuracao{background:" + ColorsApp::css(ColorsApp::instance().grey200) + ";}");
  auto* fundoLayout = new QVBoxLayout(fundo);
  fundoLayout->setContentsMargins(16, 16, 16, 16);

  auto* card = new QWidget(fundo);
  card->setObjectName("card_configuracao");
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet("#card_configuracao{background:white;border-radius:8px;}");
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(24, 12, 24, 24);
  l->setSpacing(4);

  formulario_ = new FormularioSessao(card);
  connect(formulario_, &FormularioSessao::salvarPedido, this,
          [this] { iniciar(salvar(), QStringLiteral("Erro ao salvar as configurações")); });
  connect(formulario_, &FormularioSessao::destacarItens, this,
          [this](bool marcado) { controller().destacarItens(marcado); });
  l->addWidget(formulario_);

  manutencao_ = new BotoesManutencao(card);
  connect(manutencao_, &BotoesManutencao::pegarFaixa, this, [this] { iniciar(pegarFaixa()); });
  connect(manutencao_, &BotoesManutencao::baixarFotos, this, [this] { iniciar(baixarFotos()); });
  connect(manutencao_, &BotoesManutencao::enviarBackup, this, [this] { iniciar(enviarBackup()); });
  connect(manutencao_, &BotoesManutencao::restaurarBackup, this,
          [this] { iniciar(restaurarBackup(), TextosBackup::textoFalhaRestauracao()); });
  connect(manutencao_, &BotoesManutencao::alterarFaixa, this, [this] { iniciar(alterarFaixa()); });
  l->addWidget(manutencao_);

  fundoLayout->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
  fundoLayout->addStretch(1);
  lista_->setWidget(fundo);
  card_ = card;
  // The viewport's resizes drive the card's width in eventFilter.
  lista_->viewport()->installEventFilter(this);
  return lista_;
}

QWidget* ConfiguracaoPage::buildProgresso() {
  progresso_ = new QWidget(this);
  progresso_->setObjectName("progresso_fotos");
  auto* l = new QVBoxLayout(progresso_);
  l->setContentsMargins(24, 24, 24, 48);
  l->addStretch(1);
  baixando_ = new QLabel(progresso_);
  baixando_->setObjectName("baixando");
  baixando_->setAlignment(Qt::AlignCenter);
  baixando_->setWordWrap(true);
  baixando_->setFont(TextStyles::textRegular(42));  // three times the normal text
  l->addWidget(baixando_);
  l->addSpacing(16);
  cancelarFotos_ = new QPushButton("Cancelar", progresso_);
  cancelarFotos_->setObjectName("cancelar_fotos");
  cancelarFotos_->setCursor(Qt::PointingHandCursor);
  cancelarFotos_->setFixedSize(220, 40);
  cancelarFotos_->setStyleSheet(
      "QPushButton{background:" + ColorsApp::css(ColorsApp::instance().red) +
      ";color:white;border:none;border-radius:7px;"
      "font-weight:bold;}");
  cancelarFotos_->setAccessibleName("Cancelar");
  // One button for whichever runs: the photo download or a backup's transfer.
  connect(cancelarFotos_, &QPushButton::clicked, this, [this] {
    controller().cancelarFotos();
    controller().cancelarBackup();
  });
  l->addWidget(cancelarFotos_, 0, Qt::AlignHCenter);
  return progresso_;
}

// The card width is the viewport width minus 32 (16 pixels of margin on each side), kept between
// 260 and 720. For example, a 400-pixel viewport gives 368, a 250-pixel one is raised to 260, and
// a 1000-pixel one is capped at 720.
bool ConfiguracaoPage::eventFilter(QObject* watched, QEvent* event) {
  // The card takes the window's width up to a comfortable reading width.
  if (watched == lista_->viewport() && event->type() == QEvent::Resize)
    card_->setFixedWidth(qBound(260, lista_->viewport()->width() - 32, 720));
  return BaseState<ConfiguracaoController>::eventFilter(watched, event);
}

ConfiguracaoDados ConfiguracaoPage::dados() const {
  return formulario_->dados();
}

void ConfiguracaoPage::iniciar(QCoro::Task<void> trabalho, const QString& mensagem) {
  // An empty message falls back to kFalha for the first argument, while the second argument still
  // receives the empty text as passed.
  guarded(std::move(trabalho), mensagem.isEmpty() ? kFalha : mensagem, mensagem);
}

QString ConfiguracaoPage::textoProgresso() const {
  return baixando_->text();
}

void ConfiguracaoPage::listener(const ConfiguracaoState& s) {
  // While the photos come down the progress text stands in for the loader.
  followStatus(s);
}

void ConfiguracaoPage::build(const ConfiguracaoState& s) {
  // Only the sync status shows the progress view; every other status returns to the list.
  if (s.status != ConfiguracaoStatus::sync) {
    corpo_->setCurrentWidget(lista_);
    return;
  }
  // The backup transfer text takes priority when the controller reports a transfer and the state
  // carries its data. Otherwise the photo counts are shown, using a default-constructed
  // DownloadFotos when the state has none.
  if (controller().transferindo() && s.transferencia) {
    baixando_->setText(TextosBackup::textoTransferencia(*s.transferencia));
  } else {
    const DownloadFotos p = s.downloadFotos.value_or(DownloadFotos{});
    baixando_->setText(QStringLiteral("Baixando: %1 de %2").arg(p.atual).arg(p.total));
  }
  corpo_->setCurrentWidget(progresso_);
}

void ConfiguracaoPage::onReady() {
  controller().findConfig();
}

QCoro::Task<void> ConfiguracaoPage::salvar() {
  // Every step after an await checks this pointer. If the page is destroyed while a dialog or the
  // controller is pending, the coroutine returns without touching it.
  QPointer<ConfiguracaoPage> self(this);
  const ConfiguracaoDados d = dados();
  // A non-empty text from usuarioInvalido is the reason for refusing; it is shown and nothing is
  // saved.
  const QString invalido = ConfiguracaoController::usuarioInvalido(d.email);
  if (!invalido.isEmpty()) {
    showError(invalido);
    co_return;
  }
  // Only an e-mail that changes the database asks for confirmation. Declining, or the page
  // closing, stops the save.
  if (controller().mudaBanco(d.email)) {
    // The e-mail names the local database: the question says which file this session keeps and
    // which one the next start opens, and where the unsent orders stay.
    const TextosBackup::Pergunta texto = co_await controller().perguntaMudancaUsuario(d.email);
    if (!self) co_return;
    ConfirmDialog::Options pergunta;
    pergunta.title = texto.titulo;
    pergunta.text = texto.texto;
    pergunta.noText = texto.nao;
    pergunta.yesText = texto.sim;
    pergunta.dismissible = false;
    const bool sim = co_await ConfirmDialog::ask(this, pergunta);
    if (!self || !sim) co_return;
  }
  // The fields are read again rather than reusing d, so the save takes what they hold once the
  // questions are answered. A returned text means the controller refused the save.
  const std::optional<QString> recusa = controller().salvar(dados());
  if (recusa)
    showError(*recusa);
  else
    showSuccess(QStringLiteral("Atualizado os dados Local"));
}

QCoro::Task<void> ConfiguracaoPage::pegarFaixa() {
  QPointer<ConfiguracaoPage> self(this);
  co_await controller().findFaixa();
  if (!self) co_return;
  const ConfiguracaoState& s = controller().state();
  // The field is filled only when the lookup ends in the loaded state; with any other status it
  // keeps what was typed.
  if (s.status == ConfiguracaoStatus::loaded)
    manutencao_->setFaixa(ConfiguracaoController::textoFaixa(s.faixa.value_or(QVariantMap())));
}

QCoro::Task<void> ConfiguracaoPage::alterarFaixa() {
  QPointer<ConfiguracaoPage> self(this);
  const QString texto = manutencao_->faixa();
  // The range text that "Pegar Faixa Quorvo" puts here is not a number: storing it would stop
  // every order from being numbered until the next import.
  const QString invalido = ConfiguracaoController::textoFaixaInvalido(texto);
  // A rejected text is reported and no question is asked.
  if (!invalido.isEmpty()) {
    showError(invalido);
    co_return;
  }
  ConfirmDialog::Options pergunta;
  pergunta.title = QStringLiteral("Alterar Faixa Pedido");
  pergunta.text = QStringLiteral("Deseja Alterar a faixa do pedido para ") + texto + u'?';
  pergunta.noText = QStringLiteral("Fechar");
  pergunta.yesText = QStringLiteral("Confirmar");
  pergunta.dismissible = false;
  pergunta.titleColor = ColorsApp::instance().primary;
  pergunta.centredTitle = true;
  const bool sim = co_await ConfirmDialog::ask(this, pergunta);
  if (!self || !sim) co_return;
  // The success banner appears only if the controller reports that the range changed and the page
  // still exists.
  const bool alterada = co_await controller().mudarFaixa(texto);
  if (self && alterada) showSuccess(QStringLiteral("Faixa alterada com sucesso!"));
}

QCoro::Task<void> ConfiguracaoPage::baixarFotos() {
  QPointer<ConfiguracaoPage> self(this);
  // A download already running makes a second click do nothing.
  if (controller().baixandoFotos()) co_return;
  const FotosProduto::ResultadoBaixaFotos r = co_await controller().baixarTodasFotos();
  if (!self) co_return;
  // The checks go in order: cancellation, fetch failure, nothing to fetch, nothing saved, and then
  // the count, e.g. "Fotos baixadas: 12 de 15".
  if (r.cancelada)
    showInfo(QStringLiteral("Download das fotos cancelado. As fotos já baixadas foram mantidas."));
  else if (r.falhou)
    showError(QStringLiteral("Erro ao buscar os produtos: nenhuma foto foi baixada."));
  else if (r.total == 0)
    showInfo(QStringLiteral("Nenhum produto com foto para baixar."));
  else if (r.gravadas == 0)
    showInfo(QStringLiteral("Nenhuma foto foi baixada. Verifique a conexão e tente novamente."));
  else
    showSuccess(QStringLiteral("Fotos baixadas: %1 de %2").arg(r.gravadas).arg(r.total));
}

QCoro::Task<void> ConfiguracaoPage::enviarBackup() {
  QPointer<ConfiguracaoPage> self(this);
  // Nothing starts while a backup transfer is running. The result goes through
  // RestauracaoBackup::mostrar only if the page survived the upload.
  if (controller().transferindo()) co_return;
  const EnvioBD enviado = co_await controller().criarBackupBD();
  if (self) RestauracaoBackup::mostrar(this, TextosBackup::mensagemEnvio(enviado));
}

QCoro::Task<void> ConfiguracaoPage::restaurarBackup() {
  // The whole restore flow lives in RestauracaoBackup::run, which is given this page and its
  // controller.
  co_await RestauracaoBackup::run(this, &controller());
}
