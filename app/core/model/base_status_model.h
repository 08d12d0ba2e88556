#pragma once

#include <QJsonObject>
#include <QString>

// One line of a progress list: what is being done and whether it is done.
struct BaseStatusModel {
  QString nome;
  bool status = false;

  QJsonObject toJson() const { return {{"nome", nome}, {"status", status}}; }
  static BaseStatusModel fromJson(const QJsonObject& json) {
    return {json.value("nome").toString(), json.value("status").toBool()};
  }
  bool operator==(const BaseStatusModel&) const = default;
};
