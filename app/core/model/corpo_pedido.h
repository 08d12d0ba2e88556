#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The body of one order upload: string members in a fixed order. A QJsonObject would sort the
// keys; the company server's reader is given them in the order it documents.
class CorpoPedido {
 public:
  void append(const QString& key, const QString& value) { membros_.append({key, value}); }
  const QList<QPair<QString, QString>>& membros() const { return membros_; }
  // The member's value; empty when there is none.
  QString value(const QString& key) const;
  // Compact JSON text, members in order.
  QByteArray toJson() const;

  bool operator==(const CorpoPedido&) const = default;

 private:
  QList<QPair<QString, QString>> membros_;
};
