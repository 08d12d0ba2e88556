#include "model/corpo_pedido.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A JSON string literal, escaped by Qt's own writer.
QByteArray literal(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);  // without the brackets
}

}  // namespace

QString CorpoPedido::value(const QString& key) const {
  for (const auto& [k, v] : membros_)
    if (k == key) return v;
  return {};
}

QByteArray CorpoPedido::toJson() const {
  QByteArray out = "{";
  for (const auto& [k, v] : membros_) {
    if (out.size() > 1) out += ',';
    out += literal(k) + ':' + literal(v);
  }
  return out + '}';
}
