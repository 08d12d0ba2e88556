#include "util/util.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "util/decimal_reader.h"

namespace {

// Empty until the first AUTH() after start (or after resetAUTH()).
std::optional<AuthModel>& cachedAuth() {
  static std::optional<AuthModel> auth;
  return auth;
}

// The object stored under "auth", or nothing when there is none or it cannot be read.
std::optional<QJsonObject> storedAuthObject() {
  const QVariant stored = BOX.read(QStringLiteral("auth"));
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = stored.toString();
  if (text.isEmpty()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

// The in-memory field when it has a value; otherwise the stored record's, else empty. An empty
// in-memory field also falls back: the stored text can only know better, never worse.
QString withFallback(const std::optional<QString>& inMemory, const char* key) {
  if (inMemory && !inMemory->isEmpty()) return *inMemory;
  if (const auto stored = storedAuthObject()) {
    const QJsonValue value = stored->value(QLatin1String(key));
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  }
  return inMemory.value_or(QString());
}

}  // namespace

AuthModel& Util::AUTH() {
  auto& auth = cachedAuth();
  if (!auth) {
    const QVariant stored = BOX.read(QStringLiteral("auth"));
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) {
      QJsonParseError error{};
      const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
      if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw RepositoryException(QStringLiteral("Erro ao realizar login"));
      auth = AuthModel::fromJson(doc.object());
    } else {
      auth = AuthModel{};
    }
  }
  return *auth;
}

void Util::setAUTH(const AuthModel& auth) {
  cachedAuth() = auth;
}

void Util::resetAUTH() {
  cachedAuth().reset();
}

void Util::salvarSessao(const AuthModel& auth) {
  setAUTH(auth);
  BOX.write(QStringLiteral("auth"), auth.semSenhas().toRawJson());
}

void Util::encerrarSessao() {
  BOX.write(QStringLiteral("auth"), QVariant());
  setAUTH(AuthModel{});
}

QString Util::idEmpresa() {
  std::optional<QString> inMemory;
  try {
    inMemory = AUTH().id_empresa;
  } catch (const RepositoryException&) {
    // An undecodable stored session has nothing to fall back on either.
  }
  return withFallback(inMemory, "id_empresa");
}

QString Util::codigoVendedor() {
  std::optional<QString> inMemory;
  try {
    inMemory = AUTH().codigo;
  } catch (const RepositoryException&) {
  }
  return withFallback(inMemory, "codigo");
}

QString Util::completarDados(const QString& value, int width, const QString& fill, int side) {
  if (width <= 0) return QString();
  // Widths count characters, as the back office reads them: a letter outside the basic plane
  // (a UTF-16 surrogate pair) is one character, and so is each accented letter.
  const QList<uint> letras = value.toUcs4();
  if (letras.size() >= width) return QString::fromUcs4(letras.constData(), width);
  // No fill character: nothing to pad with, the value stays as it is.
  const QList<uint> preenchimento = fill.toUcs4();
  if (preenchimento.isEmpty()) return value;
  const qsizetype faltam = width - letras.size();
  // A fill of several characters is repeated and cut, so the field still has exactly `width`.
  QList<uint> padding;
  padding.reserve(faltam);
  for (qsizetype i = 0; i < faltam; ++i) padding.append(preenchimento.at(i % preenchimento.size()));
  const QString pad = QString::fromUcs4(padding.constData(), padding.size());
  return side == 0 ? pad + value : value + pad;
}

std::optional<QString> Util::pegarTotalItens(const QList<QVariantMap>& items) {
  double soma = 0;
  for (const QVariantMap& item : items) {
    const auto qtde = DecimalReader::readField(item.value(QStringLiteral("qtde")));
    if (!qtde) return std::nullopt;
    soma += qtde->value;
  }
  const double inteiro = std::trunc(soma);
  if (!std::isfinite(inteiro)) return std::nullopt;
  // "+ 0.0" turns the negative zero of a total like -0.5 into 0, printed without a sign.
  return QString::number(inteiro + 0.0, 'f', 0);
}

std::optional<QString> Util::pegarTotalVenda(const QList<QVariantMap>& items,
                                             double despesasFixas) {
  const std::optional<Decimal> despesas = Decimal::fromDouble(despesasFixas);
  if (!despesas) return std::nullopt;
  // Summed exactly from the decimal texts: the total the customer reads is the records' total.
  Decimal soma = *despesas;
  for (const QVariantMap& item : items) {
    const auto valor = DecimalReader::readField(item.value(QStringLiteral("valor")));
    const auto qtde = DecimalReader::readField(item.value(QStringLiteral("qtde")));
    if (!valor || !qtde) return std::nullopt;
    soma += valor->exact * qtde->exact;  // a missing one is 0: the item adds nothing
  }
  return soma.money();
}
