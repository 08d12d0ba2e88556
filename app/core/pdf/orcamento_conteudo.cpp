/*
 * Turns an order row and its item rows into the finished strings of the quote document, stopping
 * with a message in erro when a value present in the data cannot be read. montar builds, in order,
 * the header lines, one five-column row per item, the totals, the tax-note flag and the footer,
 * and then decodes the logo. decodificarLogo reports its own errors, which montar only logs, so a
 * bad logo never stops the document.
 */
#include "pdf/orcamento_conteudo.h"

#include <QFont>
#include <QFontDatabase>
#include <cmath>

#include "extensions/formatter_extension.h"
#include "pedido/valor_item.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

const char* const kFamiliaAplicacao = "mplus1";

QString inteiro(double value) {
  // "+ 0.0": -0.5 truncates to a negative zero, which would print as "-0".
  return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

// The order's date and time as stored ("2024-01-31 23:59:59.123456", the fraction optional).
std::optional<QDateTime> lerDataPedido(const QString& text) {
  QString t = text.trimmed();
  // A 'T' separator is accepted like a space. The forms are tried longest first, so "2024-01-31
  // 23:59" is too short for the 19-character form and matches the 16-character one.
  t.replace(u'T', u' ');
  for (const auto& [length, format] :
       {std::pair{19, "yyyy-MM-dd HH:mm:ss"}, {16, "yyyy-MM-dd HH:mm"}, {10, "yyyy-MM-dd"}}) {
    if (t.size() < length) continue;
    const QString head = t.left(length);
    // The rest may only be the fraction of a second.
    const QString rest = t.mid(length);
    // Only the seconds form may be followed by more text: a dot and at least one more character,
    // which then plays no part in the value.
    if (length == 19 && !rest.isEmpty() && !(rest[0] == u'.' && rest.size() > 1)) continue;
    // The shorter forms must match the whole text.
    if (length != 19 && !rest.isEmpty()) continue;
    const QDateTime dt = QDateTime::fromString(head, QLatin1String(format));
    if (dt.isValid()) return dt;
  }
  return std::nullopt;
}

// The application font when the program registered it, else the default one.
QString familiaDisponivel() {
  // (the substitute comes back lower-cased)
  const QString familia = QFont::substitute(QLatin1String(kFamiliaAplicacao));
  // The check ignores letter case because the substitute is lower-cased; it answers the
  // application's family name, not the substitute.
  return QFontDatabase::families().contains(familia, Qt::CaseInsensitive)
             ? QString::fromLatin1(kFamiliaAplicacao)
             : QString();
}

}  // namespace

QImage OrcamentoConteudo::decodificarLogo(const QString& logotipo, QString* erro) {
  // Base64 is ASCII, so Latin-1 loses nothing. Blanks and line breaks are stripped first because
  // AbortOnBase64DecodingErrors rejects any character outside the alphabet.
  QByteArray base64 = logotipo.toLatin1();
  base64.replace('\n', QByteArray()).replace('\r', QByteArray()).replace(' ', QByteArray());
  // An empty logo leaves erro untouched, so montar logs nothing for it.
  if (base64.isEmpty()) return {};
  const auto decoded =
      QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    *erro = QStringLiteral("Base64 inválido");
    return {};
  }
  QImage image;
  if (!image.loadFromData(*decoded)) {
    *erro = QStringLiteral("não é uma imagem legível");
    return {};
  }
  return image;
}

std::optional<OrcamentoConteudo> OrcamentoConteudo::montar(
    const QList<QVariantMap>& items, const QVariantMap& pedido, const QString& prazo,
    double despesasFixas, const QString& logotipo, const QDateTime& agora, QString* erro) {
  OrcamentoConteudo c;
  const QString id = pedido.value(QStringLiteral("id")).toString();
  c.titulo = QStringLiteral("ORÇAMENTO_") + id;

  QString data;
  const QVariant dataPedido = pedido.value(QStringLiteral("datapedido"));
  // A blank date leaves "Data.: " with nothing after it; only a date that is present but
  // unreadable stops the document.
  if (!DecimalReader::isBlank(dataPedido)) {
    const auto dt = lerDataPedido(dataPedido.toString());
    if (!dt) {
      *erro = QStringLiteral("data do pedido ilegível: ") + dataPedido.toString();
      return std::nullopt;
    }
    data = dt->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
  }
  c.cabecalho = {
      QStringLiteral("Data.: ") + data, QStringLiteral("Pedido Nº.: ") + id,
      QStringLiteral("Razão Social.: ") + pedido.value(QStringLiteral("nome")).toString(),
      QStringLiteral("Prazo de Pagamento.: ") + prazo};

  c.linhas.reserve(items.size());
  for (qsizetype i = 0; i < items.size(); ++i) {
    const QVariantMap& item = items[i];
    std::array<QString, 5> linha;
    const QVariant codigo = item.value(QStringLiteral("codigo"));
    // A blank code leaves the cell empty. A present one must be an integer and is printed
    // normalised: " 0042 " becomes 42.
    if (!DecimalReader::isBlank(codigo)) {
      bool ok = false;
      const qlonglong n = codigo.toString().trimmed().toLongLong(&ok);
      if (!ok) {
        *erro = QStringLiteral("código de produto não numérico no item %1: %2")
                    .arg(i + 1)
                    .arg(codigo.toString());
        return std::nullopt;
      }
      linha[0] = QString::number(n);
    }
    linha[1] = item.value(QStringLiteral("nome")).toString();
    const auto qtde = DecimalReader::readField(item.value(QStringLiteral("qtde")));
    const auto valor = DecimalReader::readField(item.value(QStringLiteral("valor")));
    const std::optional<Decimal> unitario =
        ValorItem::unitario(item.value(QStringLiteral("valor")));
    const std::optional<Decimal> total = ValorItem::total(item);
    // Each read is absent only when a value is there but unreadable; a blank field still succeeds,
    // and its present flag decides what the row shows.
    if (!qtde || !valor || !unitario || !total) {
      *erro = QStringLiteral("quantidade ou valor não numérico no item %1").arg(i + 1);
      return std::nullopt;
    }
    if (qtde->present) linha[2] = inteiro(qtde->value);
    // The price and total the records bill: 11,2345 is R$ 11,23 here too.
    if (valor->present) linha[3] = real(*unitario);
    // The total cell needs both quantity and price; otherwise it shows 0, while the missing one's
    // own cell stays empty.
    linha[4] = qtde->present && valor->present ? real(*total) : QStringLiteral("0");
    c.linhas.append(linha);
  }

  const auto totalItens = Util::pegarTotalItens(items);
  // despesasFixas reaches only the value total, not the item count.
  const auto totalValor = Util::pegarTotalVenda(items, despesasFixas);
  if (!totalItens || !totalValor) {
    *erro = QStringLiteral("totais do pedido ilegíveis");
    return std::nullopt;
  }
  c.totalItens = *totalItens;
  c.totalValor = *totalValor;
  // ST must be exactly "1" after trimming; any other value leaves the note out.
  c.notaSubstituicao = pedido.value(QStringLiteral("ST")).toString().trimmed() == u"1";
  // The footer's time is `agora`, the time of generation, not the order date.
  c.rodape = QStringLiteral("VENDRIX - ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
  c.familiaFonte = familiaDisponivel();

  // erroLogo stays empty when the logo is empty or decodes, so only a logo that fails is logged.
  QString erroLogo;
  c.logo = decodificarLogo(logotipo, &erroLogo);
  if (!erroLogo.isEmpty())
    DiagnosticLog::line(QStringLiteral("Logotipo do orçamento ignorado"), erroLogo);
  return c;
}
