/*
 * Builds the order options dialog as a column of buttons that only re-emit their clicks as signals
 * for the editor to act on. The e-mail field emits gerarPdf on Enter, but only for a well-formed
 * address. The proposal / sale button appears only when `envio` is "A", and its label depends on
 * `situacao`.
 */
#include "pages/pedido_novo/widgets/opcoes_pedido.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "theme/app_styles.h"
#include "theme/text_styles.h"
#include "widgets/text_formatters.h"

namespace {

// Shared look for the dialog's primary buttons: object name for lookups, primary style, 42 pixels
// minimum height and a hand cursor.
QPushButton* botao(const QString& texto, const char* nome, QWidget* parent) {
  auto* b = new QPushButton(texto, parent);
  b->setObjectName(QString::fromLatin1(nome));
  b->setStyleSheet(AppStyles::primaryButton());
  b->setMinimumHeight(42);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

bool OpcoesPedido::emailValido(const QString& email) {
  // The pattern is compiled once, on the first call, and reused after that. The ^ and $ anchors
  // make the whole string match, not just part of it.
  static const QRegularExpression re(QStringLiteral(
      "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@"
      "(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}"
      "|\\[(?:(?:25[0-5]|2[0-4]\\d|1?\\d?\\d)\\.){3}(?:25[0-5]|2[0-4]\\d|1?\\d?\\d)\\])$"));
  return re.match(email).hasMatch();
}

OpcoesPedido::OpcoesPedido(const QString& envio, const QString& situacao, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("opcoes_pedido"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  auto* rotulo = new QLabel(QStringLiteral("Digite o Email para envio"), this);
  rotulo->setFont(TextStyles::textMedium(15));
  layout->addWidget(rotulo);
  auto* email = new QLineEdit(this);
  email->setObjectName(QStringLiteral("email"));
  rotulo->setBuddy(email);
  email->setMaxLength(100);
  TextFormatters::lowerCase(email);
  // The address is only a shortcut to the document: it is neither kept nor sent.
  connect(email, &QLineEdit::returnPressed, this, [this, email] {
    const QString texto = email->text().trimmed();
    // An empty or malformed address makes Enter do nothing, with no message. Surrounding spaces
    // are trimmed before the check.
    if (!texto.isEmpty() && emailValido(texto)) emit gerarPdf();
  });
  layout->addWidget(email);

  auto* pdf = botao(QStringLiteral("Gerar PDF"), "gerar_pdf", this);
  connect(pdf, &QPushButton::clicked, this, &OpcoesPedido::gerarPdf);
  layout->addWidget(pdf);
  auto* troca = botao(QStringLiteral("Trocar Negociação"), "trocar_negociacao", this);
  connect(troca, &QPushButton::clicked, this, &OpcoesPedido::trocarNegociacao);
  layout->addWidget(troca);
  auto* download = botao(QStringLiteral("Download Pedido"), "download_pedido", this);
  connect(download, &QPushButton::clicked, this, &OpcoesPedido::downloadPedido);
  layout->addWidget(download);
  // Without "A" in `envio` there is no switch button. With it, `situacao` "P" gives "Transformar
  // em Venda" and any other value gives "Voltar para Proposta", and both emit transformar.
  if (envio == u"A") {
    auto* venda = botao(situacao == u"P" ? QStringLiteral("Transformar em Venda")
                                         : QStringLiteral("Voltar para Proposta"),
                        "transformar", this);
    connect(venda, &QPushButton::clicked, this, &OpcoesPedido::transformar);
    layout->addWidget(venda);
  }

  auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
  fechar->setObjectName(QStringLiteral("fechar_opcoes"));
  fechar->setFlat(true);
  fechar->setFont(TextStyles::textBold(14));
  fechar->setCursor(Qt::PointingHandCursor);
  connect(fechar, &QPushButton::clicked, this, &OpcoesPedido::fechar);
  // "Fechar" sits alone at the right, under the stacked action buttons.
  layout->addWidget(fechar, 0, Qt::AlignRight);
}
