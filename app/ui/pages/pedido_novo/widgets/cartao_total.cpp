/*
 * Builds the editor's bottom card: a label and drop-down of payment terms, a row with the item
 * count and the Entrega button, and a row with the total and the OBS button. The card keeps no
 * order data of its own. setPrazos rebuilds the term menu on each call and setTotais rewrites both
 * labels. Clicks only surface as signals (prazoEscolhido with the whole term map, entregaPedida,
 * obsPedida) for the page to act on.
 */
#include "pages/pedido_novo/widgets/cartao_total.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pages/pedido_novo/widgets/botao_pedido.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

namespace {

const QColor kVerde(0x43, 0xA0, 0x47);

QString texto(const QVariant& v) {
  // Null values become an empty string, so a missing nome or desc shows, and compares, as empty.
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

CartaoTotal::CartaoTotal(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cartao_total"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString("#cartao_total{background:white;border:1px solid " +
                        ColorsApp::css(ColorsApp::instance().grey300) + ";border-radius:10px;}"));
  auto* rodape = new QVBoxLayout(this);
  rodape->setContentsMargins(12, 10, 12, 10);
  rodape->setSpacing(6);
  rotuloPrazo_ = new QLabel(QStringLiteral("Forma de Pagamento"), this);
  rotuloPrazo_->setFont(TextStyles::textBold(14));
  rodape->addWidget(rotuloPrazo_);
  prazo_ = new QToolButton(this);
  prazo_->setObjectName(QStringLiteral("forma_pagamento"));
  rotuloPrazo_->setBuddy(prazo_);
  prazo_->setPopupMode(QToolButton::InstantPopup);
  prazo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  prazo_->setFont(TextStyles::textRegular(14));
  prazo_->setCursor(Qt::PointingHandCursor);
  prazo_->setStyleSheet(
      QString("QToolButton{background:white;border:1px solid " +
              ColorsApp::css(ColorsApp::instance().grey400) +
              ";border-radius:7px;padding:8px;"
              "text-align:left;}QToolButton::menu-indicator{subcontrol-position:right center;}"));
  menuPrazos_ = new QMenu(prazo_);
  menuPrazos_->setObjectName(QStringLiteral("menu_prazos"));
  prazo_->setMenu(menuPrazos_);
  // The term menu opens at least as wide as the term button it drops from.
  connect(menuPrazos_, &QMenu::aboutToShow, this,
          [this] { menuPrazos_->setMinimumWidth(prazo_->width()); });
  rodape->addWidget(prazo_);

  auto* linhaQtde = new QHBoxLayout;
  qtdeItens_ = new QLabel(this);
  qtdeItens_->setObjectName(QStringLiteral("qtde_itens"));
  qtdeItens_->setFont(TextStyles::textMedium(15));
  entrega_ = BotaoPedido::criar(QStringLiteral("Entrega"), "entrega", this);
  connect(entrega_, &QPushButton::clicked, this, &CartaoTotal::entregaPedida);
  linhaQtde->addWidget(qtdeItens_, 1);
  linhaQtde->addWidget(entrega_);
  rodape->addLayout(linhaQtde);

  auto* linhaTotal = new QHBoxLayout;
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("total_itens"));
  total_->setFont(TextStyles::textBold(16));
  obs_ = BotaoPedido::criar(QStringLiteral("OBS"), "obs", this);
  connect(obs_, &QPushButton::clicked, this, &CartaoTotal::obsPedida);
  linhaTotal->addWidget(total_, 1);
  linhaTotal->addWidget(obs_);
  rodape->addLayout(linhaTotal);
}

void CartaoTotal::setPrazos(const QList<QVariantMap>& prazos, const QVariantMap& escolhido) {
  const QString nomeEscolhido = texto(escolhido.value(QStringLiteral("nome")));
  // With no eligible terms the drop-down is hidden and only its label remains.
  prazo_->setVisible(!prazos.isEmpty());
  // An empty escolhido shows the prompt. Otherwise the chosen term's desc is shown: {nome: "30",
  // desc: "30 dias"} shows "30 dias".
  prazo_->setText(escolhido.isEmpty() ? QStringLiteral("Selecione a forma de Pagamento")
                                      : texto(escolhido.value(QStringLiteral("desc"))));
  // Clearing first keeps repeated calls from stacking duplicate actions; the actions the menu
  // created are deleted with it.
  menuPrazos_->clear();
  const QIcon check = PaintedIcons::icon(PaintedIcons::Glyph::CheckCircle, kVerde);
  for (const QVariantMap& p : prazos) {
    const QString nome = texto(p.value(QStringLiteral("nome")));
    QAction* a = menuPrazos_->addAction(texto(p.value(QStringLiteral("desc"))));
    a->setData(nome);
    // The check is matched by nome, not by desc, and an empty nome never matches, so terms without
    // a name are never marked.
    if (!nome.isEmpty() && nome == nomeEscolhido) a->setIcon(check);
    // The lambda captures the whole term map, so the page receives every field of the term, not
    // only its name.
    connect(a, &QAction::triggered, this, [this, p] { emit prazoEscolhido(p); });
  }
}

void CartaoTotal::setTotais(int quantidade, const QString& total) {
  // The count is written as plain digits, while the total is shown exactly as the caller formatted
  // it.
  qtdeItens_->setText(QStringLiteral("Qtde de Itens: ") + QString::number(quantidade));
  total_->setText(total);
}
