#include "pages/pedido_novo/widgets/troca_negociacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/content_dialog.h"
#include "pages/pedido_novo/widgets/dialog_closing.h"
#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

namespace {

// Fills a combo with each row's "nome" and starts it on no selection, so the placeholder shows
// until the user picks one.
QComboBox* lista(const QList<QVariantMap>& negociacoes, const char* nome, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(nome));
  for (const QVariantMap& n : negociacoes) c->addItem(n.value(QStringLiteral("nome")).toString());
  // Index -1 is what lets resultado() tell "nothing chosen" apart from the first negotiation.
  c->setCurrentIndex(-1);
  c->setPlaceholderText(QStringLiteral("Selecione a negociação"));
  c->setMinimumHeight(40);
  return c;
}

}  // namespace

TrocaNegociacao::TrocaNegociacao(const QList<QVariantMap>& negociacoes, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("troca_negociacao"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);

  modo_ = new QCheckBox(QStringLiteral("Trocar de uma para Outra"), this);
  modo_->setObjectName(QStringLiteral("trocar_de_para"));
  modo_->setFont(TextStyles::textRegular(15));
  // Toggling the checkbox relabels the first list and shows or hides the second.
  connect(modo_, &QCheckBox::toggled, this, &TrocaNegociacao::atualizar);
  layout->addWidget(modo_);

  rotuloDe_ = new QLabel(this);
  rotuloDe_->setObjectName(QStringLiteral("rotulo_de"));
  rotuloDe_->setFont(TextStyles::textBold(15));
  layout->addWidget(rotuloDe_);
  de_ = lista(negociacoes, "negociacao_de", this);
  rotuloDe_->setBuddy(de_);
  connect(de_, &QComboBox::currentIndexChanged, this, [this] { marcar(de_); });
  layout->addWidget(de_);

  rotuloPara_ = new QLabel(QStringLiteral("Para:"), this);
  rotuloPara_->setObjectName(QStringLiteral("rotulo_para"));
  rotuloPara_->setFont(TextStyles::textBold(15));
  layout->addWidget(rotuloPara_);
  para_ = lista(negociacoes, "negociacao_para", this);
  rotuloPara_->setBuddy(para_);
  connect(para_, &QComboBox::currentIndexChanged, this, [this] { marcar(para_); });
  layout->addWidget(para_);
  layout->addStretch();

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("fechar_negociacao"));
  fechar->setFlat(true);
  fechar->setFont(TextStyles::textBold(14));
  fechar->setCursor(Qt::PointingHandCursor);
  // "Fechar" reports no result, even if choices were made.
  connect(fechar, &QPushButton::clicked, this, [this] { emit concluido(std::nullopt); });
  auto* salvar = new QPushButton(QStringLiteral("Salvar"), this);
  salvar->setObjectName(QStringLiteral("salvar_negociacao"));
  salvar->setStyleSheet(AppStyles::primaryButton());
  salvar->setCursor(Qt::PointingHandCursor);
  connect(salvar, &QPushButton::clicked, this, [this] { emit concluido(resultado()); });
  botoes->addWidget(fechar);
  botoes->addWidget(salvar);
  layout->addLayout(botoes);
  atualizar();
}

QSize TrocaNegociacao::sizeHint() const {
  // 360 wide; as tall as the screen's height divided by 2.5, at most 400.
  const QWidget* janela = window();
  // For example, an 800-pixel window gives 800 / 2.5 = 320, and a 1200-pixel one gives 480, capped
  // to 400. A widget that is its own window (no parent) gets 300. The layout's own height wins if
  // it is larger.
  const int altura = janela && janela != this ? qMin(400, int(janela->height() / 2.5)) : 300;
  return {360, qMax(altura, QWidget::sizeHint().height())};
}

void TrocaNegociacao::atualizar() {
  const bool deUmaParaOutra = modo_->isChecked();
  rotuloDe_->setText(deUmaParaOutra ? QStringLiteral("De:") : QStringLiteral("Todos"));
  rotuloPara_->setVisible(deUmaParaOutra);
  para_->setVisible(deUmaParaOutra);
}

void TrocaNegociacao::marcar(QComboBox* lista) {
  // The chosen name carries a green check mark.
  const QIcon check =
      PaintedIcons::icon(PaintedIcons::Glyph::CheckCircle, ColorsApp::instance().success);
  for (int i = 0; i < lista->count(); ++i)
    lista->setItemIcon(i, i == lista->currentIndex() ? check : QIcon());
}

std::optional<QVariantMap> TrocaNegociacao::resultado() const {
  if (de_->currentIndex() < 0) return std::nullopt;  // nothing chosen: nothing to change
  const QString primeira = de_->currentText();
  // In one-list mode, the single choice goes out as "para" alone.
  if (!modo_->isChecked()) return QVariantMap{{QStringLiteral("para"), primeira}};
  // With no second choice, "para" is an empty string, not a missing key.
  const QString segunda = para_->currentIndex() < 0 ? QString() : para_->currentText();
  return QVariantMap{{QStringLiteral("de"), primeira}, {QStringLiteral("para"), segunda}};
}

QCoro::Task<std::optional<QVariantMap>> TrocaNegociacao::abrir(QWidget* context,
                                                               QList<QVariantMap> negociacoes) {
  // The widget is created without a parent and handed to ContentDialog::open for display.
  auto* conteudo = new TrocaNegociacao(negociacoes);
  ContentDialog::Options opcoes;
  opcoes.title = QStringLiteral("Trocar Negociação");
  opcoes.dismissible = false;
  opcoes.maxWidth = 408;
  QPointer<ContentDialog> dialogo = ContentDialog::open(context, conteudo, opcoes);
  if (!dialogo) co_return std::nullopt;
  dialogo->setObjectName(QStringLiteral("troca_negociacao_dialog"));
  std::optional<QVariantMap> resultado;
  // `resultado` lives in this coroutine's frame, which stays alive until the wait below ends, so
  // the lambda can write to it by reference. A dialog closed without concluido leaves it empty.
  QObject::connect(conteudo, &TrocaNegociacao::concluido, dialogo,
                   [&resultado, dialogo](const std::optional<QVariantMap>& r) {
                     resultado = r;
                     if (dialogo) dialogo->dismiss();
                   });
  // Returns only after the dialog has closed, with whatever concluido stored.
  co_await DialogClosing::waitFor(dialogo);
  co_return resultado;
}
