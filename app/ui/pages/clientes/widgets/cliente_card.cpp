/*
 * Fills the customer card from one row map with eight labelled lines, each a FitLabel named
 * cliente_<name> so that linha() can read it back. Empty address parts are left out and the rest
 * are title-cased and joined. Amounts go through PendenciasCliente::textoValor, and the situation
 * comes from bloqueado. setOk keeps the flag, a dynamic property and the background colour in
 * step, and the card starts red.
 */
#include "pages/clientes/widgets/cliente_card.h"

#include <QVBoxLayout>

#include "extensions/formatter_extension.h"
#include "features/clientes/pendencias_cliente.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"
#include "widgets/fit_label.h"

namespace {
QString texto(const QVariantMap& row, const char* column) {
  // A missing column gives an empty string.
  return row.value(QLatin1String(column)).toString();
}
}  // namespace

const QColor& ClienteCard::verde() {
  // A function-local static, so the returned reference stays valid for the whole program.
  static const QColor c(0xC8, 0xE6, 0xC9);  // green 100
  return c;
}

const QColor& ClienteCard::vermelho() {
  static const QColor c(0xFF, 0xCD, 0xD2);  // red 100
  return c;
}

ClienteCard::ClienteCard(const QVariantMap& cliente, QWidget* parent) : QFrame(parent) {
  setObjectName("cartao_cliente");
  setAttribute(Qt::WA_StyledBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(4);

  // The parts of the address that the row has, each in title case.
  QStringList endereco;
  for (const char* parte : {"endereco", "bairro", "CEP", "CIDADE"}) {
    const QString valor = texto(cliente, parte);
    // Empty parts are skipped, so with bairro empty the line holds only endereco, CEP and CIDADE,
    // joined by " - ".
    if (!valor.isEmpty()) endereco.append(toTitleCase(valor));
  }
  const QVariant valor = cliente.value(QStringLiteral("valor"));
  const QVariant saldo = cliente.value(QStringLiteral("VLRPENDENTE"));
  addLinha("codigo", QStringLiteral("Código: ") + texto(cliente, "CODCLI"));
  addLinha("documento", QStringLiteral("CPF/CNPJ: ") + formatCPFOrCNPJ(texto(cliente, "cpf_cnpj")));
  addLinha("nome", QStringLiteral("Nome: ") + toTitleCase(texto(cliente, "nome")));
  addLinha("endereco", QStringLiteral("Endereço: ") + endereco.join(QStringLiteral(" - ")));
  addLinha("telefone", QStringLiteral("Telefone: ") + texto(cliente, "telefone"));
  addLinha("limite", QStringLiteral("Limite de Crédito: ") + PendenciasCliente::textoValor(valor));
  addLinha("saldo", QStringLiteral("Saldo Disponível: ") + PendenciasCliente::textoValor(saldo));
  addLinha("situacao", QStringLiteral("Situação: ") + (PendenciasCliente::bloqueado(cliente)
                                                           ? QStringLiteral("Bloqueado")
                                                           : QStringLiteral("Ativo")));
  // Red until the detail screen reports a check with no reasons.
  setOk(false);
}

FitLabel* ClienteCard::addLinha(const QString& nome, const QString& texto) {
  auto* label = new FitLabel(TextStyles::textMedium(16), this);
  // linha() looks labels up by this prefix plus the name, so the two must agree.
  label->setObjectName(QStringLiteral("cliente_") + nome);
  label->setFitText(texto);
  label->setStyleSheet(QString("color:" + ColorsApp::css(ColorsApp::instance().grey900) +
                               ";background:transparent;"));
  layout()->addWidget(label);
  return label;
}

void ClienteCard::setOk(bool ok) {
  ok_ = ok;
  setProperty("ok", ok);
  // The object-name selector limits the background and rounded corners to the card itself and
  // keeps them off its labels.
  setStyleSheet(QStringLiteral("#cartao_cliente{background:%1;border-radius:8px;}")
                    .arg((ok ? verde() : vermelho()).name()));
}

QString ClienteCard::linha(const QString& nome) const {
  const auto* label = findChild<FitLabel*>(QStringLiteral("cliente_") + nome);
  // An unknown name gives an empty string.
  return label ? label->text() : QString();
}
