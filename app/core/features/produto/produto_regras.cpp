/*
 * Pure helpers for the product screens. They turn the text and numbers of product and price rows
 * into quantities, sales multiples, stock and price figures, and the totals shown under the
 * quantity box. None of the functions keeps state; each reads only its arguments. DecimalReader
 * and Decimal do the decimal reading and exact arithmetic, and ValorItem::total gives the item
 * totals.
 */
#include "features/produto/produto_regras.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "extensions/formatter_extension.h"
#include "pedido/valor_item.h"
#include "util/decimal_reader.h"

namespace ProdutoRegras {

QString decimalCurto(double value) {
  // The amounts' one writer: the shortest text that reads back as `value`.
  const std::optional<Decimal> d = Decimal::fromDouble(value);
  // A value that Decimal::fromDouble cannot represent is written as "0.0".
  return d ? d->shortest() : QStringLiteral("0.0");
}

QString semDecimais(double value) {
  // Infinity and NaN become "0" before reaching llround; otherwise 2.5 gives "3" and -2.5 gives
  // "-3".
  if (!std::isfinite(value)) return QStringLiteral("0");
  return QString::number(static_cast<qint64>(std::llround(value)));
}

std::optional<double> lerDecimal(const QVariant& value) {
  return DecimalReader::read(value);
}

std::optional<qint64> quantidadeValida(const QString& texto) {
  const QString t = texto.trimmed();
  bool ok = false;
  const qint64 q = t.toLongLong(&ok);
  // A readable number below 1, such as "0" or "-4", is refused here and never reaches the digit
  // check below.
  if (ok) return q >= 1 ? std::optional<qint64>(q) : std::nullopt;
  // Only digits, and still not read: more than a qint64 holds.
  const QString digitos = t.startsWith(u'+') ? t.mid(1) : t;
  // Trace: "99999999999999999999" fails toLongLong but is all digits, so it answers the qint64
  // maximum. "1.5", "+" or "12a" answer nothing.
  const bool soDigitos =
      !digitos.isEmpty() &&
      std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (soDigitos) return std::numeric_limits<qint64>::max();
  return std::nullopt;
}

double multiplo(const Row& produto) {
  // An edited item carries its quantity in desc2: a product without a multiple must not take
  // that quantity as one.
  const QVariant fonte = produto.contains(QStringLiteral("multi"))
                             ? produto.value(QStringLiteral("multi"))
                             : produto.value(QStringLiteral("desc2"));
  // A blank `multi` gives 1 without falling back to desc2. A multi of "0" or "-2" also gives 1.
  if (DecimalReader::isBlank(fonte)) return 1.0;
  const std::optional<double> m = DecimalReader::read(fonte);
  return m && *m > 0 ? *m : 1.0;
}

QString idPedido(const QVariant& argumento) {
  if (!argumento.isValid() || argumento.isNull()) return {};
  // Blanks are trimmed first, so " 00 " also means no order.
  const QString id = argumento.toString().trimmed();
  // The home menu opens the product screens with 0: no order.
  if (id.isEmpty() || std::all_of(id.begin(), id.end(), [](QChar c) { return c == u'0'; }))
    return {};
  return id;
}

QString quantidadeInicial(const Row& produto) {
  const QString desc2 = produto.value(QStringLiteral("desc2")).toString().trimmed();
  const QString digitos = removeText(desc2);
  // When what removeText leaves of desc2 is empty or "000", the box starts at 1 without desc2
  // being read as a number.
  if (digitos.isEmpty() || digitos == u"000") return QStringLiteral("1");
  const std::optional<double> v = DecimalReader::read(desc2);
  // A desc2 of "2.6" gives "3"; "0.5" is below 1 and gives "1".
  return v && *v >= 1 ? semDecimais(*v) : QStringLiteral("1");
}

QString quantidadeAoEsvaziar(const Row& produto) {
  const std::optional<double> v = DecimalReader::read(produto.value(QStringLiteral("desc2")));
  // An unreadable desc2 refills the box with "0".
  return semDecimais(v.value_or(0));
}

AjusteMultiplo ajustarMultiplo(int quantidade, double m) {
  AjusteMultiplo a;
  a.quantidade = QString::number(quantidade);
  // A multiple of 1 or less, or NaN, leaves the quantity as typed and lets the item be added.
  if (!(m > 1)) return a;
  const double resto = std::fmod(double(quantidade), m);
  const double inteiras = std::trunc(double(quantidade) / m);
  QString arredondada = semDecimais(inteiras * m);
  // Trace with quantity 7 and m 3: resto 1, inteiras 2, so the box shows "6", adding stops, and
  // the banner ends with "múltiplo - 3.0".
  if (resto > 0) {
    // Below one multiple the box offers 1, and adding 1 asks again: the representative decides.
    if (arredondada == u"0") arredondada = QStringLiteral("1");
    a.adicionar = false;
    a.quantidade = arredondada;
    a.aviso = QStringLiteral("Quantidade atualizada para ") + arredondada +
              QStringLiteral(", sendo uma quantidade do múltiplo - ") + decimalCurto(m);
    return a;
  }
  // Exact multiples pass unchanged (6 with m 3 gives "6"). A quantity of 0 leaves no remainder and
  // is raised to one multiple ("3").
  a.quantidade = inteiras * m < m ? semDecimais(m) : arredondada;
  return a;
}

std::optional<qint64> estoqueDaDescricao(const QString& descricao) {
  QString texto = tratarEstoqueApi(descricao);
  // Only the words "Dias" and "Qtde" are removed from what tratarEstoqueApi leaves; any other text
  // left over makes the figure absent.
  texto.remove(QStringLiteral("Dias"));
  texto.remove(QStringLiteral("Qtde"));
  bool ok = false;
  const qint64 n = texto.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<double> precoDaDescricao(const QString& descricao) {
  return DecimalReader::read(tratarValorApi(descricao));
}

QString tituloCapitalizado(const QString& nome) {
  QStringList palavras = nome.split(u' ');
  for (QString& p : palavras) {
    if (p.isEmpty()) continue;
    // Splitting on single spaces keeps doubled spaces as empty words, so the spacing survives:
    // "ARROZ  tipo a" becomes "Arroz  Tipo A".
    p = p.left(1).toUpper() + p.mid(1).toLower();
  }
  return palavras.join(u' ');
}

ValoresPreco valoresPreco(const Row& preco, bool comSt) {
  const auto ler = [&preco](const char* coluna) {
    return DecimalReader::decimal(preco.value(QLatin1String(coluna))).value_or(Decimal());
  };
  ValoresPreco v;
  v.valor = ler("valor");
  // Without ST the row's st column is not read, so comSt equals valor.
  v.st = comSt ? ler("st") : Decimal();
  v.comSt = v.valor + v.st;
  return v;
}

TotaisQuantidade totaisQuantidade(const std::optional<Row>& preco, bool comSt,
                                  const QString& quantidade) {
  QString texto = quantidade;
  // Commas are dropped, not read as decimal separators: "1,000" counts as 1000.
  texto.remove(u',');
  const std::optional<Decimal> q = Decimal::fromPlainText(texto.trimmed());
  if (!q) return {};
  // With no price row the amounts are zero, so both totals are 0 whenever the quantity reads as a
  // number.
  const ValoresPreco v = preco ? valoresPreco(*preco, comSt) : ValoresPreco{};
  return {ValorItem::total(v.valor, *q), ValorItem::total(v.comSt, *q)};
}

}  // namespace ProdutoRegras
