#include "pages/configuracao/configuracao_page.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "framework/confirm_dialog.h"
#include "framework/navigator.h"
#include "framework/notice_dialog.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "util/diagnostic_log.h"
#include "widgets/top_bar.h"

namespace {

const QColor kVerde(0x43, 0xA0, 0x47);

QLabel* titulo(const QString& texto, QWidget* parent) {
  auto* label = new QLabel(texto, parent);
  label->setFont(TextStyles::textBold(18));
  label->setContentsMargins(0, 12, 0, 4);
  return label;
}

// A labelled field with its text centred.
QLineEdit* campo(QVBoxLayout* layout, QWidget* parent, const QString& rotulo, const QString& nome,
                 int maximo) {
  auto* label = new QLabel(rotulo, parent);
  label->setObjectName(nome + "_label");
  label->setFont(TextStyles::textRegular(13));
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(nome);
  edit->setMaxLength(maximo);
  edit->setAlignment(Qt::AlignCenter);
  edit->setStyleSheet("QLineEdit{padding:8px;}");
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addSpacing(6);
  return edit;
}

// The limit is for typing: a stored value already longer (a long name, a long address from the
// server) is shown whole, or saving the screen would cut it short.
void preencherCampo(QLineEdit* edit, const QString& texto) {
  if (texto.size() > edit->maxLength()) edit->setMaxLength(int(texto.size()));
  edit->setText(texto);
}

QPushButton* botao(const QString& texto, const QString& nome, QWidget* parent) {
  auto* b = new QPushButton(texto, parent);
  b->setObjectName(nome);
  b->setCursor(Qt::PointingHandCursor);
  b->setFixedSize(220, 40);
  return b;
}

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
  connect(salvarBotao, &QToolButton::clicked, this, [this] { salvar(); });
  topBar_->addActionWidget(salvarBotao);
  layout->addWidget(topBar_);

  corpo_ = new QStackedWidget(this);
  corpo_->addWidget(buildLista());
  corpo_->addWidget(buildProgresso());
  layout->addWidget(corpo_, 1);

  preencher(this->controller().lerDados());

  consume([this](const ConfiguracaoState& s) { listener(s); },
          [](const ConfiguracaoState&) { return true; },
          [this](const ConfiguracaoState& s) { build(s); });
}

QWidget* ConfiguracaoPage::buildLista() {
  const auto& colors = ColorsApp::instance();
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

  l->addWidget(titulo("Dados", card));
  codigo_ = campo(l, card, "Código", "codigo", 60);
  nome_ = campo(l, card, "Nome", "nome", 60);
  usuario_ = campo(l, card, "Usuário", "usuario", 60);
  servidor_ = campo(l, card, "Servidor", "servidor", 120);
  // The photo server's address is kept with the session but not shown.
  ftpfotos_ = new QLineEdit(card);
  ftpfotos_->setObjectName("ftpfotos");
  ftpfotos_->setMaxLength(118);
  ftpfotos_->hide();

  // Enter in the session form saves it, as the top bar's button does.
  for (QLineEdit* e : {codigo_, nome_, usuario_, servidor_})
    connect(e, &QLineEdit::returnPressed, this, [this] { salvar(); });

  l->addWidget(titulo("Configurações", card));
  auto caixa = [&](const QString& texto, const QString& nome) {
    auto* c = new QCheckBox(texto, card);
    c->setObjectName(nome);
    c->setCursor(Qt::PointingHandCursor);
    c->setFont(TextStyles::textRegular(14));
    l->addWidget(c, 0, Qt::AlignLeft);
    return c;
  };
  produtoTabela_ = caixa("Preço Produto Tabela", "produtoTabela");
  manterNegociacao_ = caixa("Manter Última Negociação (Lança Item)", "negociacao");
  addDireto_ = caixa("Adicionar Item Direto", "adddireto");
  novoPedido_ = caixa("Novo Formato de Pedido", "novopedido");
  mostrarEstoque_ = caixa("Mostrar Estoque", "mostrarestoque");
  destacarItens_ = caixa("Destacar Itens", "mostrardestaque");
  faixaOnline_ = caixa("Faixa Online", "faixaonline");
  // These two come with the session from the server: shown, not changed here.
  for (QCheckBox* c : {mostrarEstoque_, faixaOnline_}) {
    c->setEnabled(false);
    c->setCursor(Qt::ArrowCursor);
    c->setToolTip("Definido pelo servidor no login; não é alterado aqui.");
  }
  connect(destacarItens_, &QCheckBox::clicked, this,
          [this](bool marcado) { controller().destacarItens(marcado); });

  l->addSpacing(16);
  auto* pegar = botao("Pegar Faixa Quorvo", "pegar_faixa", card);
  auto* fotos = botao("Baixar Fotos", "baixar_fotos", card);
  auto* enviar = botao("Enviar Backup Local", "enviar_backup", card);
  auto* restaurar = botao("Restaurar Backup Local", "restaurar_backup", card);
  for (QPushButton* b : {pegar, fotos, enviar, restaurar}) {
    l->addWidget(b, 0, Qt::AlignHCenter);
    l->addSpacing(8);
  }
  connect(pegar, &QPushButton::clicked, this, [this] { pegarFaixa(); });
  connect(fotos, &QPushButton::clicked, this, [this] { baixarFotos(); });
  connect(enviar, &QPushButton::clicked, this, [this] { enviarBackup(); });
  connect(restaurar, &QPushButton::clicked, this, [this] { restaurarBackup(); });

  l->addSpacing(8);
  auto* faixaLabel = new QLabel("Dados Faixa Pedido", card);
  faixaLabel->setObjectName("faixa_pedido_label");
  faixaLabel->setFont(TextStyles::textRegular(13));
  faixaLabel->setAlignment(Qt::AlignCenter);
  l->addWidget(faixaLabel, 0, Qt::AlignHCenter);
  faixaPedido_ = new QLineEdit(card);
  faixaPedido_->setObjectName("faixa_pedido");
  faixaPedido_->setPlaceholderText("Digite o próximo nº de Pedido");
  faixaPedido_->setMaxLength(60);
  faixaPedido_->setMaximumWidth(400);
  faixaPedido_->setMinimumWidth(240);
  faixaPedido_->setAlignment(Qt::AlignCenter);
  faixaPedido_->setStyleSheet("QLineEdit{padding:8px;}");
  faixaPedido_->setInputMethodHints(Qt::ImhDigitsOnly);
  faixaPedido_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), faixaPedido_));
  faixaLabel->setBuddy(faixaPedido_);
  QAction* limpar = faixaPedido_->addAction(
      PaintedIcons::icon(PaintedIcons::Glyph::Close, colors.error), QLineEdit::LeadingPosition);
  limpar->setObjectName("limpar_faixa");
  limpar->setToolTip("Limpar");
  limpar->setText("Limpar");
  connect(limpar, &QAction::triggered, faixaPedido_, &QLineEdit::clear);
  l->addWidget(faixaPedido_, 0, Qt::AlignHCenter);
  l->addSpacing(8);
  auto* alterar = botao("Alterar Faixa Pedido", "alterar_faixa", card);
  connect(alterar, &QPushButton::clicked, this, [this] { alterarFaixa(); });
  connect(faixaPedido_, &QLineEdit::returnPressed, this, [this] { alterarFaixa(); });
  l->addWidget(alterar, 0, Qt::AlignHCenter);

  fundoLayout->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
  fundoLayout->addStretch(1);
  lista_->setWidget(fundo);
  card_ = card;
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

bool ConfiguracaoPage::eventFilter(QObject* watched, QEvent* event) {
  // The card takes the window's width up to a comfortable reading width.
  if (watched == lista_->viewport() && event->type() == QEvent::Resize)
    card_->setFixedWidth(qBound(260, lista_->viewport()->width() - 32, 720));
  return BaseState<ConfiguracaoController>::eventFilter(watched, event);
}

void ConfiguracaoPage::preencher(const ConfiguracaoDados& d) {
  preencherCampo(codigo_, d.codigo);
  preencherCampo(nome_, d.nome);
  preencherCampo(usuario_, d.email);
  preencherCampo(servidor_, d.host);
  preencherCampo(ftpfotos_, d.ftpfotos);
  produtoTabela_->setChecked(d.produtoTabela);
  manterNegociacao_->setChecked(d.manterNegociacao);
  addDireto_->setChecked(d.addDireto);
  novoPedido_->setChecked(d.novoPedido);
  mostrarEstoque_->setChecked(d.mostrarEstoque);
  destacarItens_->setChecked(d.destacarItens);
  faixaOnline_->setChecked(d.faixaOnline);
}

ConfiguracaoDados ConfiguracaoPage::dados() const {
  ConfiguracaoDados d;
  d.codigo = codigo_->text();
  d.nome = nome_->text();
  d.email = usuario_->text();
  d.host = servidor_->text();
  d.ftpfotos = ftpfotos_->text();
  d.produtoTabela = produtoTabela_->isChecked();
  d.manterNegociacao = manterNegociacao_->isChecked();
  d.addDireto = addDireto_->isChecked();
  d.novoPedido = novoPedido_->isChecked();
  d.mostrarEstoque = mostrarEstoque_->isChecked();
  d.destacarItens = destacarItens_->isChecked();
  d.faixaOnline = faixaOnline_->isChecked();
  return d;
}

QString ConfiguracaoPage::textoProgresso() const {
  return baixando_->text();
}

void ConfiguracaoPage::listener(const ConfiguracaoState& s) {
  // While the photos come down the progress text stands in for the loader.
  followStatus(s);
}

void ConfiguracaoPage::build(const ConfiguracaoState& s) {
  if (s.status != ConfiguracaoStatus::sync) {
    corpo_->setCurrentWidget(lista_);
    return;
  }
  if (controller().transferindo() && s.transferencia) {
    baixando_->setText(ConfiguracaoController::textoTransferencia(*s.transferencia));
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
  QPointer<ConfiguracaoPage> self(this);
  try {
    const ConfiguracaoDados d = dados();
    const QString invalido = ConfiguracaoController::usuarioInvalido(d.email);
    if (!invalido.isEmpty()) {
      showError(invalido);
      co_return;
    }
    if (controller().mudaBanco(d.email)) {
      // The e-mail names the local database: that user's file is opened from the next login;
      // until then this session keeps working on its own.
      ConfirmDialog::Options pergunta;
      pergunta.title = QStringLiteral("Alterar Usuário");
      pergunta.text = QStringLiteral(
                          "O Usuário dá nome ao banco local deste computador. Depois de Sair e "
                          "entrar de novo, os dados passam a vir do banco de \"%1\" (novo e "
                          "vazio, se ainda não existir); até lá esta sessão continua no banco de "
                          "\"%2\", que fica guardado. Deseja salvar?")
                          .arg(d.email.trimmed(), controller().lerDados().email);
      pergunta.noText = QStringLiteral("Cancelar");
      pergunta.yesText = QStringLiteral("Salvar");
      pergunta.dismissible = false;
      const bool sim = co_await ConfirmDialog::ask(this, pergunta);
      if (!self || !sim) co_return;
    }
    const std::optional<QString> recusa = controller().salvar(dados());
    if (recusa)
      showError(*recusa);
    else
      showSuccess(QStringLiteral("Atualizado os dados Local"));
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao salvar as configurações"),
                        QString::fromUtf8(e.what()));
    if (self) showError(QStringLiteral("Erro ao salvar as configurações"));
  }
}

QCoro::Task<void> ConfiguracaoPage::pegarFaixa() {
  QPointer<ConfiguracaoPage> self(this);
  co_await controller().findFaixa();
  if (!self) co_return;
  const ConfiguracaoState& s = controller().state();
  if (s.status == ConfiguracaoStatus::loaded)
    faixaPedido_->setText(ConfiguracaoController::textoFaixa(s.faixa.value_or(QVariantMap())));
}

QCoro::Task<void> ConfiguracaoPage::alterarFaixa() {
  QPointer<ConfiguracaoPage> self(this);
  const QString texto = faixaPedido_->text();
  // The range text that "Pegar Faixa Quorvo" puts here is not a number: storing it would stop
  // every order from being numbered until the next import.
  const QString invalido = ConfiguracaoController::textoFaixaInvalido(texto);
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
  const bool alterada = co_await controller().mudarFaixa(texto);
  if (self && alterada) showSuccess(QStringLiteral("Faixa alterada com sucesso!"));
}

QCoro::Task<void> ConfiguracaoPage::baixarFotos() {
  QPointer<ConfiguracaoPage> self(this);
  if (controller().baixandoFotos()) co_return;
  const FotosProduto::ResultadoBaixaFotos r = co_await controller().baixarTodasFotos();
  if (!self) co_return;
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

namespace {

void mostrar(BasePage* page, const ConfiguracaoController::Mensagem& m) {
  switch (m.tipo) {
    case ConfiguracaoController::Mensagem::Tipo::sucesso:
      page->showSuccess(m.texto);
      break;
    case ConfiguracaoController::Mensagem::Tipo::informacao:
      page->showInfo(m.texto);
      break;
    case ConfiguracaoController::Mensagem::Tipo::erro:
      page->showError(m.texto);
      break;
  }
}

}  // namespace

QCoro::Task<void> ConfiguracaoPage::enviarBackup() {
  QPointer<ConfiguracaoPage> self(this);
  if (controller().transferindo()) co_return;
  const EnvioBD enviado = co_await controller().criarBackupBD();
  if (self) mostrar(this, ConfiguracaoController::mensagemEnvio(enviado));
}

QCoro::Task<void> ConfiguracaoPage::restaurarBackup() {
  QPointer<ConfiguracaoPage> self(this);
  if (controller().transferindo()) co_return;
  try {
    // The copy comes down and is checked first, so that the question can say what comes back;
    // nothing local changes before the answer.
    const ConfiguracaoController::CopiaPreparada preparada =
        co_await controller().prepararRestauracao();
    if (!self) co_return;
    if (!preparada.resumo) {
      ResultadoRestauracao falha;
      falha.resultado = preparada.falha;
      mostrar(this, ConfiguracaoController::mensagemRestauracao(falha));
      co_return;
    }
    const ResumoBackup resumo = *preparada.resumo;

    ConfirmDialog::Options primeira;
    primeira.title = QStringLiteral("Restaurar Backup Local");
    primeira.text = ConfiguracaoController::textoConfirmacao(resumo);
    primeira.noText = QStringLiteral("Cancelar");
    primeira.yesText = QStringLiteral("Restaurar");
    primeira.dismissible = false;
    const bool sim = co_await ConfirmDialog::ask(this, primeira);
    if (!self) co_return;
    if (!sim) {
      controller().descartarRestauracao();
      showInfo(QStringLiteral("Restauração cancelada. Nada foi alterado."));
      co_return;
    }

    // Orders written here and not sent are in no backup: a second, explicit yes.
    const bool emRisco = ConfiguracaoController::pedeSegundaConfirmacao(resumo);
    if (emRisco) {
      ConfirmDialog::Options segunda;
      segunda.title = QStringLiteral("Pedidos não enviados");
      segunda.text = ConfiguracaoController::textoSegundaConfirmacao(resumo);
      segunda.noText = QStringLiteral("Cancelar");
      segunda.yesText = QStringLiteral("Restaurar mesmo assim");
      segunda.dismissible = false;
      const bool deNovo = co_await ConfirmDialog::ask(this, segunda);
      if (!self) co_return;
      if (!deNovo) {
        controller().descartarRestauracao();
        showInfo(QStringLiteral(
            "Restauração cancelada: os pedidos não enviados continuam neste computador."));
        co_return;
      }
    }

    const ResultadoRestauracao resultado = co_await controller().restaurarBackupBD(emRisco);
    if (!self) co_return;
    mostrar(this, ConfiguracaoController::mensagemRestauracao(resultado));
    const QStringList detalhes = ConfiguracaoController::detalhesRestauracao(resultado);
    if (!detalhes.isEmpty()) {
      // More than a banner holds, and worth reading before the next send.
      NoticeDialog::Options aviso;
      aviso.title = QStringLiteral("Backup restaurado");
      aviso.lines = detalhes;
      aviso.buttonText = QStringLiteral("Entendi");
      co_await NoticeDialog::show(this, aviso);
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao restaurar o backup"), QString::fromUtf8(e.what()));
    if (self) showError(QStringLiteral("Falha ao restaurar o backup."));
  }
}
