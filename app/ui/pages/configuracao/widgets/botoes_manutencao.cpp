/*
 * Builds the maintenance column: four fixed-size buttons, then the next-order-number field with
 * its own confirm button. Each button is forwarded as a separate signal for the page to handle.
 * The field is read and written only through faixa and setFaixa.
 */
#include "pages/configuracao/widgets/botoes_manutencao.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

namespace {

// Every button is 220 by 40 pixels, has an object name to find it by, and uses a pointing-hand
// cursor.
QPushButton* botao(const QString& texto, const QString& nome, QWidget* parent) {
  auto* b = new QPushButton(texto, parent);
  b->setObjectName(nome);
  b->setCursor(Qt::PointingHandCursor);
  b->setFixedSize(220, 40);
  return b;
}

}  // namespace

BotoesManutencao::BotoesManutencao(QWidget* parent) : QWidget(parent) {
  setObjectName("botoes_manutencao");
  auto* l = new QVBoxLayout(this);
  // Laid out as part of the card around it: no margins of its own, the card's spacing.
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);

  l->addSpacing(16);
  auto* pegar = botao("Pegar Faixa Quorvo", "pegar_faixa", this);
  auto* fotos = botao("Baixar Fotos", "baixar_fotos", this);
  auto* enviar = botao("Enviar Backup Local", "enviar_backup", this);
  auto* restaurar = botao("Restaurar Backup Local", "restaurar_backup", this);
  // Each button is centred and followed by 8 pixels, on top of the layout's 4-pixel spacing.
  for (QPushButton* b : {pegar, fotos, enviar, restaurar}) {
    l->addWidget(b, 0, Qt::AlignHCenter);
    l->addSpacing(8);
  }
  connect(pegar, &QPushButton::clicked, this, &BotoesManutencao::pegarFaixa);
  connect(fotos, &QPushButton::clicked, this, &BotoesManutencao::baixarFotos);
  connect(enviar, &QPushButton::clicked, this, &BotoesManutencao::enviarBackup);
  connect(restaurar, &QPushButton::clicked, this, &BotoesManutencao::restaurarBackup);

  l->addSpacing(8);
  auto* faixaLabel = new QLabel("Dados Faixa Pedido", this);
  faixaLabel->setObjectName("faixa_pedido_label");
  faixaLabel->setFont(TextStyles::textRegular(13));
  faixaLabel->setAlignment(Qt::AlignCenter);
  l->addWidget(faixaLabel, 0, Qt::AlignHCenter);
  faixaPedido_ = new QLineEdit(this);
  faixaPedido_->setObjectName("faixa_pedido");
  faixaPedido_->setPlaceholderText("Digite o próximo nº de Pedido");
  // Up to 60 characters can be typed, and the field is kept between 240 and 400 pixels wide.
  faixaPedido_->setMaxLength(60);
  faixaPedido_->setMaximumWidth(400);
  faixaPedido_->setMinimumWidth(240);
  faixaPedido_->setAlignment(Qt::AlignCenter);
  faixaPedido_->setStyleSheet("QLineEdit{padding:8px;}");
  faixaPedido_->setInputMethodHints(Qt::ImhDigitsOnly);
  // Typing accepts digits only, and the empty text also matches [0-9]*. setFaixa uses setText,
  // which Qt does not pass through the validator, so text with other characters can still land
  // here.
  faixaPedido_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), faixaPedido_));
  faixaLabel->setBuddy(faixaPedido_);
  // A clear icon at the leading edge empties the field when triggered.
  QAction* limpar = faixaPedido_->addAction(
      PaintedIcons::icon(PaintedIcons::Glyph::Close, ColorsApp::instance().error),
      QLineEdit::LeadingPosition);
  limpar->setObjectName("limpar_faixa");
  limpar->setToolTip("Limpar");
  limpar->setText("Limpar");
  connect(limpar, &QAction::triggered, faixaPedido_, &QLineEdit::clear);
  l->addWidget(faixaPedido_, 0, Qt::AlignHCenter);
  l->addSpacing(8);
  auto* alterar = botao("Alterar Faixa Pedido", "alterar_faixa", this);
  connect(alterar, &QPushButton::clicked, this, &BotoesManutencao::alterarFaixa);
  // Enter in the field emits the same signal as the button.
  connect(faixaPedido_, &QLineEdit::returnPressed, this, &BotoesManutencao::alterarFaixa);
  l->addWidget(alterar, 0, Qt::AlignHCenter);
}

QString BotoesManutencao::faixa() const {
  return faixaPedido_->text();
}

void BotoesManutencao::setFaixa(const QString& texto) {
  faixaPedido_->setText(texto);
}
