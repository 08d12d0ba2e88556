#include "local/sessao.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/settings_keys.h"

namespace {

// Empty until the first AUTH() after start (or after resetAUTH()).
std::optional<AuthModel>& cachedAuth() {
  static std::optional<AuthModel> auth;
  return auth;
}

// The object stored under "auth", or nothing when there is none or it cannot be read.
std::optional<QJsonObject> storedAuthObject() {
  const QVariant stored = Settings::auth.raw();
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
  Box::requireOwnThread("Util::AUTH");
  auto& auth = cachedAuth();
  if (!auth) {
    const QVariant stored = Settings::auth.raw();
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
  Box::requireOwnThread("Util::setAUTH");
  cachedAuth() = auth;
}

void Util::resetAUTH() {
  cachedAuth().reset();
}

void Util::salvarSessao(const AuthModel& auth) {
  setAUTH(auth);
  Settings::auth.set(auth.semSenhas().toRawJson());
}

void Util::encerrarSessao() {
  Settings::auth.remove();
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
