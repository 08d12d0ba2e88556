#include "pages/pedido_novo/widgets/obs_pedido.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/app_styles.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/text_formatters.h"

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
  obs_->setFixedHeight(QFontMetrics(obs_->font()).lineSpacing() * 3 + 16);
  obs_->setReadOnly(somenteLeitura);
  TextFormatters::upperCase(obs_, kMaxObs);
  obs_->setPlainText(notaDe(departamentos_, setor_->currentText()));
  layout->addWidget(obs_);

  connect(setor_, &QComboBox::currentIndexChanged, this, [this] {
    marcar();
    setTexto(notaDe(departamentos_, setor_->currentText()));
    emit departamentoEscolhido(setor_->currentText());
  });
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
