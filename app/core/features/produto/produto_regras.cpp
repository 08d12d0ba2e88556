#include "features/produto/produto_regras.h"

#include <cmath>
#include <limits>

#include "extensions/formatter_extension.h"
#include "util/decimal_reader.h"

namespace ProdutoRegras {

QString decimalCurto(double value) {
  // The amounts' one writer: the shortest text that reads back as `value`.
  const std::optional<Decimal> d = Decimal::fromDouble(value);
  return d ? d->shortest() : QStringLiteral("0.0");
}

QString semDecimais(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  return QString::number(static_cast<qint64>(std::llround(value)));
}

std::optional<double> lerDecimal(const QVariant& value) {
  return DecimalReader::read(value);
}

std::optional<int> quantidadeValida(const QString& texto) {
  bool ok = false;
  const int q = texto.trimmed().toInt(&ok);
  if (!ok || q < 1) return std::nullopt;
  return q;
}

double multiplo(const Row& produto) {
  QVariant fonte = produto.value(QStringLiteral("multi"));
  if (DecimalReader::isBlank(fonte)) fonte = produto.value(QStringLiteral("desc2"));
  const std::optional<double> m = DecimalReader::read(fonte);
  return m && *m > 0 ? *m : 1.0;
}

QString quantidadeInicial(const Row& produto) {
  const QString desc2 = produto.value(QStringLiteral("desc2")).toString().trimmed();
  const QString digitos = removeText(desc2);
  if (digitos.isEmpty() || digitos == u"000") return QStringLiteral("1");
  const std::optional<double> v = DecimalReader::read(desc2);
  return v && *v >= 1 ? semDecimais(*v) : QStringLiteral("1");
}

QString quantidadeAoEsvaziar(const Row& produto) {
  const std::optional<double> v = DecimalReader::read(produto.value(QStringLiteral("desc2")));
  return semDecimais(v.value_or(0));
}

AjusteMultiplo ajustarMultiplo(int quantidade, double m) {
  AjusteMultiplo a;
  a.quantidade = QString::number(quantidade);
  if (!(m > 1)) return a;
  const double resto = std::fmod(double(quantidade), m);
  const double inteiras = std::trunc(double(quantidade) / m);
  QString arredondada = semDecimais(inteiras * m);
  if (resto > 0) {
    // Below one multiple the box offers 1, and adding 1 asks again: the representative decides.
    if (arredondada == u"0") arredondada = QStringLiteral("1");
    a.adicionar = false;
    a.quantidade = arredondada;
    a.aviso = QStringLiteral("Quantidade atualizada para ") + arredondada +
              QStringLiteral(", sendo uma quantidade do múltiplo - ") + decimalCurto(m);
    return a;
  }
  a.quantidade = inteiras * m < m ? semDecimais(m) : arredondada;
  return a;
}

std::optional<qint64> estoqueDaDescricao(const QString& descricao) {
  QString texto = tratarEstoqueApi(descricao);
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
    p = p.left(1).toUpper() + p.mid(1).toLower();
  }
  return palavras.join(u' ');
}

}  // namespace ProdutoRegras
