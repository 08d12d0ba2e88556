/*
 * Builds and runs the per-department order notes dialog. abrir() loads the departments through the
 * page's controller, builds the widget on the first one and opens it in a ContentDialog, then
 * stays suspended until that dialog closes. Choosing a department shows that department's stored
 * note, re-marks the combo and tells the controller the new name. "Salvar a OBS" runs gravar(),
 * which writes the note and then reloads the departments so later switches show the saved text.
 * The page pointer, controller and order id are set by abrir() after construction and are read by
 * gravar().
 */
#include "pages/pedido_novo/widgets/obs_pedido.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/pedido_novo/pedido_novo_controller.h"
#include "framework/base_state.h"
#include "framework/content_dialog.h"
#include "pages/pedido_novo/widgets/dialog_closing.h"
#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/text_formatters.h"

// The first department whose "nome" matches wins; a null "obs" and a name with no match both give
// an empty string.
QString ObsPedido::notaDe(const QList<QVariantMap>& departamentos, const QString& nome) {
  for (const QVariantMap& d : departamentos) {
    if (d.value(QStringLiteral("nome")).toString() != nome) continue;
    const QVariant obs = d.value(QStringLiteral("obs"));
    return obs.isNull() ? QString() : obs.toString();
  }
  return {};
}

ObsPedido::ObsPedido(const QList<QVariantMap>& departamentos, const QString& escolhido,
                     bool somenteLeitura, QWidget* parent)
    : QWidget(parent), departamentos_(departamentos) {
  setObjectName(QStringLiteral("obs_pedido"));
  setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  auto* rotuloSetor = new QLabel(QStringLiteral("Escolha o Setor"), this);
  rotuloSetor->setFont(TextStyles::textMedium(15));
  layout->addWidget(rotuloSetor);
  setor_ = new QComboBox(this);
  setor_->setObjectName(QStringLiteral("setor"));
  rotuloSetor->setBuddy(setor_);
  setor_->setMinimumHeight(40);
  for (const QVariantMap& d : departamentos_)
    setor_->addItem(d.value(QStringLiteral("nome")).toString());
  // A name not in the list makes findText return -1, which qMax turns into the first department.
  setor_->setCurrentIndex(qMax(0, setor_->findText(escolhido)));
  layout->addWidget(setor_);

  auto* rotuloObs = new QLabel(QStringLiteral("Digite a OBS do pedido por SETOR"), this);
  rotuloObs->setFont(TextStyles::textMedium(15));
  layout->addWidget(rotuloObs);
  obs_ = new QPlainTextEdit(this);
  obs_->setObjectName(QStringLiteral("observacao"));
  rotuloObs->setBuddy(obs_);
  // Tab leaves the note for the buttons (the note is one line of text in the order's record).
  obs_->setTabChangesFocus(true);
  obs_->setPlaceholderText(QStringLiteral("Observação"));
  // Three text lines plus 16 pixels for the editor's frame and margins.
  obs_->setFixedHeight(QFontMetrics(obs_->font()).lineSpacing() * 3 + 16);
  obs_->setReadOnly(somenteLeitura);
  TextFormatters::upperCase(obs_, kMaxObs);
  // The starting note is the one stored for the department chosen above.
  obs_->setPlainText(notaDe(departamentos_, setor_->currentText()));
  layout->addWidget(obs_);

  // This is connected only after the starting selection is made, so building the widget never
  // emits departamentoEscolhido. A switch re-marks the combo, replaces the editor's text with the
  // new department's note and reports the name.
  connect(setor_, &QComboBox::currentIndexChanged, this, [this] {
    marcar();
    setTexto(notaDe(departamentos_, setor_->currentText()));
    emit departamentoEscolhido(setor_->currentText());
  });
  // The starting selection made no signal, so its check mark is set here directly.
  marcar();

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("fechar_obs"));
  fechar->setFlat(true);
  fechar->setFont(TextStyles::textBold(14));
  fechar->setCursor(Qt::PointingHandCursor);
  connect(fechar, &QPushButton::clicked, this, &ObsPedido::fechar);
  botoes->addWidget(fechar);
  // Without the save button, a read-only dialog can only show notes and close.
  if (!somenteLeitura) {
    auto* salvar = new QPushButton(QStringLiteral("Salvar a OBS"), this);
    salvar->setObjectName(QStringLiteral("salvar_obs"));
    salvar->setStyleSheet(AppStyles::primaryButton());
    salvar->setMinimumHeight(40);
    salvar->setCursor(Qt::PointingHandCursor);
    connect(salvar, &QPushButton::clicked, this, &ObsPedido::salvar);
    botoes->addWidget(salvar);
  }
  layout->addLayout(botoes);
}

void ObsPedido::setDepartamentos(const QList<QVariantMap>& departamentos) {
  departamentos_ = departamentos;
}

QString ObsPedido::departamento() const {
  return setor_->currentText();
}

QString ObsPedido::texto() const {
  return obs_->toPlainText();
}

void ObsPedido::setTexto(const QString& texto) {
  obs_->setPlainText(texto);
}

void ObsPedido::marcar() {
  const QIcon check =
      PaintedIcons::icon(PaintedIcons::Glyph::CheckCircle, ColorsApp::instance().success);
  for (int i = 0; i < setor_->count(); ++i)
    setor_->setItemIcon(i, i == setor_->currentIndex() ? check : QIcon());
}

QCoro::Task<void> ObsPedido::abrir(BasePage* page, PedidoNovoController* controller, QString id,
                                   bool enviado) {
  // The page can be destroyed while the departments load; this guard is checked after the wait
  // before `page` is used again.
  QPointer<BasePage> pagina(page);
  const std::optional<QList<QVariantMap>> lidos = co_await controller->buscarDepto(id);
  if (!pagina) co_return;
  // An absent result means the read failed. An empty list means there is nothing to attach a note
  // to, and it also opens no dialog.
  if (!lidos) {
    page->showError(QStringLiteral("Falha ao buscar os setores do pedido, tente novamente."));
    co_return;
  }
  const QList<QVariantMap> deptos = *lidos;
  if (deptos.isEmpty()) {
    page->showInfo(QStringLiteral("Não Permitido informar OBS, nenhum setor cadastrado!"));
    co_return;
  }
  const QString primeiro = deptos.first().value(QStringLiteral("nome")).toString();
  // The controller is told about the department the dialog starts on, keeping it in step with the
  // combo before any switch happens.
  controller->setNome(primeiro);
  auto* obs = new ObsPedido(deptos, primeiro, enviado);
  obs->pagina_ = page;
  obs->controller_ = controller;
  obs->id_ = id;
  ContentDialog::Options o;
  o.title = QStringLiteral("OBS");
  o.dismissible = false;
  o.maxWidth = 480;
  QPointer<ContentDialog> dialogo = ContentDialog::open(page, obs, o);
  if (!dialogo) co_return;
  dialogo->setObjectName(QStringLiteral("obs_dialog"));
  connect(obs, &ObsPedido::fechar, dialogo, [dialogo] {
    if (dialogo) dialogo->dismiss();
  });
  connect(obs, &ObsPedido::departamentoEscolhido, obs, [obs](const QString& nome) {
    if (obs->pagina_) obs->controller_->setNome(nome);
  });
  // Each save runs gravar() through the page's guarded(), together with the failure message.
  // Nothing happens once the page is gone.
  connect(obs, &ObsPedido::salvar, obs, [obs] {
    if (obs->pagina_)
      obs->pagina_->guarded(obs->gravar(), QStringLiteral("Falha no editor de pedidos"));
  });
  // Keeps abrir() running until the dialog closes, so the caller's task ends with the dialog.
  co_await DialogClosing::waitFor(dialogo);
}

QCoro::Task<void> ObsPedido::gravar() {
  QPointer<ObsPedido> self(this);
  QPointer<BasePage> pagina = pagina_;
  if (!pagina) co_return;
  // The dialog may close while the note is written: nothing of it is read after the first wait.
  PedidoNovoController* controller = controller_;
  const QString id = id_;
  const QString depto = departamento();
  // If obsParaGravar() turns the text into an empty string, the user is told the note is empty and
  // nothing is written.
  const QString limpo = PedidoNovoController::obsParaGravar(texto());
  if (limpo.isEmpty()) {
    pagina->showInfo(QStringLiteral("OBS setor ") + depto + QStringLiteral(" vazia, verifique"));
    co_return;
  }
  const std::optional<QString> pedido = PedidoNovoController::pedidoDaObs(id);
  const std::optional<qint64> linha = co_await controller->inserirObs(limpo, pedido, depto, depto);
  // A missing row id or one of zero or less ends the save silently, with no success message.
  if (!pagina || linha.value_or(0) <= 0) co_return;
  // The departments are read again so that notaDe() finds the saved note when the user switches
  // away and back.
  const std::optional<QList<QVariantMap>> atualizados = co_await controller->buscarDepto(id);
  if (!pagina) co_return;
  // The dialog may have closed during the writes. In that case, or if the reread failed, only the
  // message below is shown.
  if (self && atualizados) {
    setDepartamentos(*atualizados);
    setTexto(limpo);
  }
  pagina->showSuccess(QStringLiteral("OBS setor ") + depto + QStringLiteral(" no pedido salvo!"));
}
