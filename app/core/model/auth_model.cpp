#include "model/auth_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <array>
#include <cmath>

namespace {

using Field = std::optional<QString> AuthModel::*;

struct FieldSpec {
  const char* key;
  Field field;
  const char* missing;  // what a missing key reads as, and what an absent field is written as
};

// The record's keys in the order the JSON form keeps them.
constexpr std::array<FieldSpec, 22> kFields{{
    {"id", &AuthModel::id, ""},
    {"codigo", &AuthModel::codigo, ""},
    {"nome", &AuthModel::nome, ""},
    {"email", &AuthModel::email, ""},
    {"senha", &AuthModel::senha, ""},
    {"id_empresa", &AuthModel::id_empresa, ""},
    {"cel", &AuthModel::cel, ""},
    {"host", &AuthModel::host, ""},
    {"hostftp", &AuthModel::hostftp, ""},
    {"porta", &AuthModel::porta, ""},
    {"usuarioftp", &AuthModel::usuarioftp, ""},
    {"senhaftp", &AuthModel::senhaftp, ""},
    {"ftpenviar", &AuthModel::ftpenviar, ""},
    {"ftpreceber", &AuthModel::ftpreceber, ""},
    {"ftpfotos", &AuthModel::ftpfotos, ""},
    {"caminhohttp", &AuthModel::caminhohttp, ""},
    {"apisite", &AuthModel::apisite, ""},
    {"logotipo", &AuthModel::logotipo, ""},
    {"blq_credito_cliente", &AuthModel::blq_credito_cliente, "0"},
    {"mostrarestoque", &AuthModel::mostrarestoque, "0"},
    {"faixa_online", &AuthModel::faixa_online, "0"},
    {"desp_fixas", &AuthModel::desp_fixas, "0"},
}};

// Every field is a text, but servers have been seen answering numbers (an id, a port, a flag);
// those are kept as their text. A null or a structure counts as missing.
std::optional<QString> textOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double: {
      const double d = value.toDouble();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QString::number(static_cast<qint64>(d));
      return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return std::nullopt;
  }
}

// A JSON string literal (quotes included) for `text`.
QByteArray quoted(const QString& text) {
  QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

}  // namespace

AuthModel AuthModel::fromJson(const QJsonObject& json) {
  AuthModel model;
  for (const FieldSpec& spec : kFields) {
    std::optional<QString> value = textOf(json.value(QLatin1String(spec.key)));
    model.*(spec.field) = value ? *value : QString::fromLatin1(spec.missing);
  }
  return model;
}

QJsonObject AuthModel::toJson() const {
  QJsonObject json;
  for (const FieldSpec& spec : kFields) {
    const std::optional<QString>& value = this->*(spec.field);
    json.insert(QLatin1String(spec.key), value ? *value : QString::fromLatin1(spec.missing));
  }
  return json;
}

QString AuthModel::toRawJson() const {
  // Written by hand because QJsonObject sorts its keys and the record keeps the order above.
  QByteArray out = "{";
  bool first = true;
  for (const FieldSpec& spec : kFields) {
    const std::optional<QString>& value = this->*(spec.field);
    if (!first) out += ',';
    first = false;
    out += '"';
    out += spec.key;
    out += "\":";
    out += quoted(value ? *value : QString::fromLatin1(spec.missing));
  }
  out += '}';
  return QString::fromUtf8(out);
}

AuthModel AuthModel::semSenhas() const {
  AuthModel copy = *this;
  copy.senha = QString();
  copy.senhaftp = QString();
  return copy;
}

AuthModel AuthModel::copyWith(const Changes& changes) const {
  // Only given fields change; nothing here can make a field absent again.
  AuthModel copy = *this;
  if (changes.codigo) copy.codigo = changes.codigo;
  if (changes.nome) copy.nome = changes.nome;
  if (changes.email) copy.email = changes.email;
  if (changes.host) copy.host = changes.host;
  if (changes.ftpfotos) copy.ftpfotos = changes.ftpfotos;
  return copy;
}
