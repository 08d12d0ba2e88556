#include "util/decimal_reader.h"

#include <QStringList>

namespace DecimalReader {

namespace {

bool soDigitos(QStringView s) {
  for (const QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// "1.500.000" split at its group separator: a first group of one to three digits, then groups
// of exactly three. The digits joined, or absent when the grouping is not a thousands grouping.
std::optional<QString> semGrupos(QStringView inteiro, QChar separador) {
  const QList<QStringView> grupos = inteiro.split(separador);
  QString out;
  for (qsizetype i = 0; i < grupos.size(); ++i) {
    const QStringView g = grupos[i];
    if (!soDigitos(g)) return std::nullopt;
    if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3) return std::nullopt;
    out += g;
  }
  return out;
}

// The digits of `mantissa` (no sign) as "<integer>.<fraction>" with the separators read as the
// text leaves no doubt about them.
std::optional<QString> semSeparadores(QStringView mantissa) {
  const qsizetype pontos = mantissa.count(u'.');
  const qsizetype virgulas = mantissa.count(u',');
  if (pontos == 0 && virgulas == 0) {
    if (mantissa.isEmpty() || !soDigitos(mantissa)) return std::nullopt;
    return mantissa.toString();
  }
  // Both kinds: the last one is the decimal separator and comes once; the other groups.
  // One kind once: the decimal separator. One kind repeated: thousands, a whole number.
  QChar decimal;
  QChar grupo;
  if (pontos > 0 && virgulas > 0) {
    decimal = mantissa.lastIndexOf(u'.') > mantissa.lastIndexOf(u',') ? u'.' : u',';
    grupo = decimal == u'.' ? u',' : u'.';
    if (mantissa.count(decimal) != 1) return std::nullopt;
  } else {
    const QChar unico = pontos > 0 ? u'.' : u',';
    if (pontos + virgulas == 1) {
      decimal = unico;
    } else {
      grupo = unico;
    }
  }
  QStringView inteiro = mantissa;
  QStringView fracao;
  if (!decimal.isNull()) {
    const qsizetype p = mantissa.indexOf(decimal);
    inteiro = mantissa.left(p);
    fracao = mantissa.mid(p + 1);
    if (!soDigitos(fracao)) return std::nullopt;
  }
  QString digitos;
  if (!grupo.isNull() && inteiro.contains(grupo)) {
    const std::optional<QString> g = semGrupos(inteiro, grupo);
    if (!g) return std::nullopt;
    digitos = *g;
  } else {
    if (!soDigitos(inteiro)) return std::nullopt;
    digitos = inteiro.toString();
  }
  if (digitos.isEmpty() && fracao.isEmpty()) return std::nullopt;
  return (digitos.isEmpty() ? QStringLiteral("0") : digitos) +
         (fracao.isEmpty() ? QString() : u'.' + fracao.toString());
}

// "<integer>.<fraction>" with the point moved `expoente` places (to the right when positive).
QString deslocado(const QString& plano, int expoente) {
  QString inteiro = plano.section(u'.', 0, 0);
  QString fracao = plano.section(u'.', 1);
  if (expoente > 0) {
    if (fracao.size() < expoente) fracao += QString(expoente - fracao.size(), u'0');
    inteiro += fracao.left(expoente);
    fracao = fracao.mid(expoente);
  } else if (expoente < 0) {
    const int n = -expoente;
    if (inteiro.size() < n) inteiro.prepend(QString(n - inteiro.size(), u'0'));
    fracao.prepend(inteiro.right(n));
    inteiro.chop(n);
  }
  return (inteiro.isEmpty() ? QStringLiteral("0") : inteiro) +
         (fracao.isEmpty() ? QString() : u'.' + fracao);
}

std::optional<Decimal> lerTexto(QString texto) {
  texto = texto.trimmed();
  QStringView t(texto);
  bool negativo = false;
  if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
    negativo = t.front() == u'-';
    t = t.mid(1);
  }
  // An exponent ("1.5e3") only after a plain number, never after grouped thousands.
  int expoente = 0;
  const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
  if (e >= 0) {
    QStringView exp = t.mid(e + 1);
    t = t.left(e);
    if (t.contains(u',') || t.count(u'.') > 1) return std::nullopt;
    bool ok = false;
    expoente = exp.toInt(&ok);
    // Far beyond any amount (and any double): not a value to read.
    if (!ok || exp.isEmpty() || expoente > 300 || expoente < -300) return std::nullopt;
  }
  const std::optional<QString> plano = semSeparadores(t);
  if (!plano) return std::nullopt;
  const QString sinal = negativo ? QStringLiteral("-") : QString();
  return Decimal::fromPlainText(sinal + deslocado(*plano, expoente));
}

}  // namespace

bool isBlank(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  if (value.typeId() == QMetaType::QString) return value.toString().trimmed().isEmpty();
  return false;
}

std::optional<Decimal> decimal(const QVariant& value) {
  if (isBlank(value)) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return Decimal::fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
      return Decimal::fromInteger(value.toLongLong());
    case QMetaType::ULongLong:
      return Decimal::fromPlainText(QString::number(value.toULongLong()));
    case QMetaType::QString:
      return lerTexto(value.toString());
    default:
      return std::nullopt;
  }
}

std::optional<double> read(const QVariant& value) {
  const std::optional<Decimal> d = decimal(value);
  if (!d) return std::nullopt;
  return d->toDouble();
}

std::optional<Field> readField(const QVariant& value) {
  if (isBlank(value)) return Field{};
  const std::optional<Decimal> d = decimal(value);
  if (!d) return std::nullopt;
  return Field{true, d->toDouble(), *d};
}

}  // namespace DecimalReader
