/*
 * Builds and runs the delivery address form of the order editor. The fields come from the kCampos
 * table, whose order sets both the layout and the keys of campos(), and each field is capped at
 * its width. The static abrir fills the form, opens it in a dialog and wires three signals: a
 * nine-character CEP starts consultarCep, Confirmar or Enter starts gravar, and Fechar dismisses
 * the dialog. Both tasks run through the page's guarded and stop once the page is gone. abrir then
 * returns the texts present when the dialog closed.
 */
#include "pages/pedido_novo/widgets/entrega_pedido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "extensions/formatter_extension.h"
#include "features/pedido_novo/pedido_novo_controller.h"
#include "framework/base_state.h"
#include "framework/content_dialog.h"
#include "pages/pedido_novo/widgets/dialog_closing.h"
#include "theme/app_styles.h"
#include "theme/text_styles.h"
#include "util/cancel_token.h"
#include "widgets/text_formatters.h"

namespace {

struct Campo {
  const char* chave;
  const char* rotulo;
  const char* dica;
  int largura;  // the field of the upload record
};

// The order here is the form's order and the order of campos(). The "buscando" line is inserted at
// index 2, right after the CEP label and field, so adding rows before cep would move it.
const Campo kCampos[] = {
    {"cep", "CEP", "Informe o CEP", 9},
    {"endereco", "Endereço", "Informe o Endereço", 40},
    {"numero", "Número (se não existir usar 0", "Informe o Número ( Se não existir colocar 0 )",
     15},
    {"complemento", "Complemento", "Informe o Complemento", 20},
    {"bairro", "Bairro", "Informe o Bairro", 15},
    {"cidade", "Cidade", "Informe o Cidade", 15},
    {"uf", "UF", "Informe o UF", 2},
};

}  // namespace

const QStringList& EntregaPedido::campos() {
  // The list is built once, on the first call, from the table; the returned reference stays valid
  // for the rest of the program.
  static const QStringList chaves = [] {
    QStringList c;
    for (const Campo& campo : kCampos) c.append(QString::fromLatin1(campo.chave));
    return c;
  }();
  return chaves;
}

QString EntregaPedido::mascaraCep(const QString& texto) {
  // Only the first eight characters that removeText keeps are used, and a hyphen goes after the
  // fifth: "013101" gives "01310-1", while "0131" stays "0131".
  const QString digitos = removeText(texto).left(8);
  return digitos.size() > 5 ? digitos.left(5) + u'-' + digitos.mid(5) : digitos;
}

EntregaPedido::EntregaPedido(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("entrega_pedido"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);

  auto* rolagem = new QScrollArea(this);
  // Tab goes from field to field and the area follows; the area itself is no stop.
  rolagem->setFocusPolicy(Qt::NoFocus);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* lista = new QWidget(rolagem);
  auto* campos = new QVBoxLayout(lista);
  campos->setContentsMargins(0, 0, 8, 0);
  campos->setSpacing(4);
  // Each field is registered in campos_ under its key, which is also its object name, so lookups
  // and tests both find it by key.
  for (const Campo& c : kCampos) {
    auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), lista);
    rotulo->setFont(TextStyles::textRegular(14));
    auto* campo = new QLineEdit(lista);
    const QString chave = QString::fromLatin1(c.chave);
    campo->setObjectName(chave);
    rotulo->setBuddy(campo);
    campo->setPlaceholderText(QString::fromUtf8(c.dica));
    // The length cap also truncates text set from code, such as the text that preencher fills in.
    campo->setMaxLength(c.largura);
    TextFormatters::lowerCase(campo);
    campos->addWidget(rotulo);
    campos->addWidget(campo);
    campos->addSpacing(6);
    campos_.insert(chave, campo);
  }
  buscando_ = new QLabel(QStringLiteral("Buscando o endereço do CEP..."), lista);
  buscando_->setObjectName(QStringLiteral("cep_buscando"));
  buscando_->setFont(TextStyles::textRegular(12));
  buscando_->hide();
  campos->insertWidget(2, buscando_);  // under the CEP field
  campos->addStretch();
  rolagem->setWidget(lista);
  layout->addWidget(rolagem, 1);

  QLineEdit* cep = campos_.value(QStringLiteral("cep"));
  // This is only a hint to input methods; it does not restrict what can be typed or pasted.
  cep->setInputMethodHints(Qt::ImhDigitsOnly);
  // textEdited fires only for user edits, so the masking setText does not re-enter this slot.
  // Every edit that leaves nine characters ("01310-100") emits again, so retyping the last digit
  // starts a new lookup.
  connect(cep, &QLineEdit::textEdited, this, [this, cep](const QString& texto) {
    const QString mascarado = mascaraCep(texto);
    if (mascarado != texto) cep->setText(mascarado);
    if (mascarado.size() == 9) emit cepCompleto(mascarado);
  });

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("fechar_entrega"));
  fechar->setFlat(true);
  fechar->setFont(TextStyles::textBold(14));
  fechar->setCursor(Qt::PointingHandCursor);
  // Connected before fechar, so a pending lookup is dropped before the dialog is dismissed.
  connect(fechar, &QPushButton::clicked, this, &EntregaPedido::cancelarConsulta);
  connect(fechar, &QPushButton::clicked, this, &EntregaPedido::fechar);
  confirmar_ = new QPushButton(QStringLiteral("Confirmar"), this);
  confirmar_->setObjectName(QStringLiteral("confirmar_entrega"));
  confirmar_->setStyleSheet(AppStyles::primaryButton());
  confirmar_->setMinimumHeight(40);
  confirmar_->setCursor(Qt::PointingHandCursor);
  connect(confirmar_, &QPushButton::clicked, this, &EntregaPedido::confirmar);
  // Enter in any field confirms the address, as the button does.
  for (QLineEdit* campo : campos_)
    connect(campo, &QLineEdit::returnPressed, this, [this] {
      // Enter respects the disabled state set by setConfirmavel, so an order that cannot be
      // confirmed cannot be saved from the keyboard either.
      if (confirmar_->isEnabled()) emit confirmar();
    });
  botoes->addWidget(fechar);
  botoes->addWidget(confirmar_);
  layout->addLayout(botoes);
}

EntregaPedido::~EntregaPedido() {
  // A lookup still running when the form is destroyed is cancelled and its label hidden.
  cancelarConsulta();
}

QSize EntregaPedido::sizeHint() const {
  // 90% of the window's height (the dialog's frame takes its own share of it).
  const QWidget* janela = window();
  // Without a separate window (the form not yet placed in one) the default hint stands.
  if (!janela || janela == this) return QWidget::sizeHint();
  // For an 800 px window: 720 - 80 = 640 px. A 300 px window would give 270 - 80 = 190, so the 240
  // floor applies.
  return {QWidget::sizeHint().width(), qMax(240, int(janela->height() * 0.9) - 80)};
}

void EntregaPedido::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The CEP field is focused on opening (once the dialog is on screen).
  QTimer::singleShot(0, this, [this] {
    QLineEdit* cep = campos_.value(QStringLiteral("cep"));
    if (!cep->isReadOnly()) cep->setFocus(Qt::OtherFocusReason);
  });
}

void EntregaPedido::preencher(const QVariantMap& endereco) {
  for (const QString& chave : campos()) {
    const QString valor = endereco.value(chave).toString();
    // Empty or missing values are skipped, so preencher never clears a field that already has
    // text.
    if (valor.isEmpty()) continue;
    // A stored "01310100" is shown masked as "01310-100", the same text that typing would produce.
    campos_.value(chave)->setText(chave == u"cep" ? mascaraCep(valor) : valor);
  }
}

QVariantMap EntregaPedido::textos() const {
  QVariantMap out;
  // Every key is present in the result; an empty field gives an empty string.
  for (const QString& chave : campos()) out.insert(chave, campos_.value(chave)->text());
  return out;
}

void EntregaPedido::setEditavel(bool editavel) {
  for (QLineEdit* campo : campos_) campo->setReadOnly(!editavel);
}

void EntregaPedido::setConfirmavel(bool confirmavel) {
  confirmar_->setEnabled(confirmavel);
}

void EntregaPedido::aplicarCep(const QVariantMap& resposta) {
  // Maps the service's keys to the form's; numero and complemento are never filled from the
  // answer.
  const QList<QPair<const char*, const char*>> destino = {
      {"logradouro", "endereco"}, {"bairro", "bairro"}, {"localidade", "cidade"}, {"uf", "uf"}};
  for (const auto& [origem, chave] : destino) {
    const QString valor = resposta.value(QString::fromLatin1(origem)).toString();
    if (valor.isEmpty()) continue;
    QLineEdit* campo = campos_.value(QString::fromLatin1(chave));
    // Cut to the field's width: a 50-character street keeps its first 40.
    campo->setText(valor.left(campo->maxLength()));
  }
  QLineEdit* endereco = campos_.value(QStringLiteral("endereco"));
  QLineEdit* alvo = endereco->text().isEmpty() ? endereco : campos_.value(QStringLiteral("numero"));
  alvo->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<QVariantMap>> EntregaPedido::abrir(BasePage* page,
                                                             PedidoNovoController* controller,
                                                             QString id, QString cpfCnpj,
                                                             QVariantMap endereco) {
  // Guarded pointers, because the page or the form may be deleted while the dialog is awaited.
  QPointer<BasePage> pagina(page);
  // Created without a parent and handed to ContentDialog::open as the dialog's content.
  auto* entrega = new EntregaPedido;
  entrega->pagina_ = page;
  entrega->controller_ = controller;
  entrega->id_ = id;
  entrega->cpfCnpj_ = cpfCnpj;
  entrega->preencher(endereco);
  // Only an order that still has its local identifier takes a delivery address.
  entrega->setEditavel(PedidoNovoController::enderecoEditavel(id));
  entrega->setConfirmavel(PedidoNovoController::enderecoConfirmavel(id));
  ContentDialog::Options o;
  o.title = QStringLiteral("Endereço de Entrega");
  // With dismissible off, Fechar is the form's own way out, and it drops a pending lookup before
  // dismissing the dialog.
  o.dismissible = false;
  o.maxWidth = int(page->window()->width() * 0.9);
  QPointer<ContentDialog> dialogo = ContentDialog::open(page, entrega, o);
  // If open returns no dialog, abrir answers absent at once.
  if (!dialogo) co_return std::nullopt;
  dialogo->setObjectName(QStringLiteral("entrega_dialog"));
  QPointer<EntregaPedido> campos(entrega);
  // The dialog is checked again inside the slot, since the form may signal after the dialog is
  // already gone.
  connect(entrega, &EntregaPedido::fechar, dialogo, [dialogo] {
    if (dialogo) dialogo->dismiss();
  });
  // Both tasks run through the page's guarded, so their failures are logged under the editor's
  // message. A page that is already gone simply ignores the signal.
  connect(entrega, &EntregaPedido::cepCompleto, entrega, [entrega](const QString& cep) {
    if (entrega->pagina_)
      entrega->pagina_->guarded(entrega->consultarCep(cep),
                                QStringLiteral("Falha no editor de pedidos"));
  });
  connect(entrega, &EntregaPedido::confirmar, entrega, [entrega] {
    if (entrega->pagina_)
      entrega->pagina_->guarded(entrega->gravar(), QStringLiteral("Falha no editor de pedidos"));
  });
  // Resumes however the dialog closed; closing may delete the page or the form, hence both checks
  // before reading.
  co_await DialogClosing::waitFor(dialogo);
  if (!pagina || !campos) co_return std::nullopt;
  // These are the texts as they stand at closing, confirmed or not: closing with Fechar also
  // yields them.
  co_return campos->textos();
}

void EntregaPedido::cancelarConsulta() {
  // Cancelling only marks the token. consultarCep sees the mark when its await returns and then
  // discards the answer.
  if (consulta_) consulta_->cancel();
  consulta_ = nullptr;
  buscando_->hide();
}

QCoro::Task<void> EntregaPedido::consultarCep(QString cep) {
  QPointer<EntregaPedido> self(this);
  // A local copy of the page pointer, checked after the await; self tells whether this form still
  // exists.
  QPointer<BasePage> pagina = pagina_;
  if (!pagina) co_return;
  // A code typed again replaces the lookup of the one before; the fields stay usable meanwhile.
  cancelarConsulta();
  // Each lookup gets its own token, a child of the form, so cancelling one never affects the next.
  auto* token = new CancelToken(this);
  consulta_ = token;
  const QPointer<CancelToken> cancelar(token);
  buscando_->show();
  const auto resposta = co_await controller_->buscarCep(cep, cancelar);
  // The form was destroyed during the lookup, so none of its members may be touched.
  if (!self) co_return;
  // If the token is deleted or cancelled, a newer lookup or Fechar took over. consulta_ and the
  // label then belong to that newer work and are left alone.
  const bool desistida = !cancelar || cancelar->isCancelled();
  if (!desistida) {  // done: nothing left to cancel
    consulta_ = nullptr;
    buscando_->hide();
  }
  // The token is released in every case, through deleteLater.
  if (cancelar) cancelar->deleteLater();
  // An absent answer leaves the fields as they were typed.
  if (!pagina || desistida || !resposta) co_return;
  aplicarCep(*resposta);
}

QCoro::Task<void> EntregaPedido::gravar() {
  QPointer<BasePage> pagina = pagina_;
  if (!pagina) co_return;
  // The controller turns the typed texts into the record to write; the form's own texts are
  // unchanged.
  const QVariantMap endereco = PedidoNovoController::enderecoParaGravar(textos());
  const auto linha = co_await controller_->salvarEPP(id_, cpfCnpj_, endereco);
  if (!pagina) co_return;
  // Only a positive answer counts as saved. Zero, an absent answer or a negative value shows
  // nothing.
  if (linha.value_or(0) > 0) pagina->showInfo(QStringLiteral("Endereço salvo com sucesso"));
}
