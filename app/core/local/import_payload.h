#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The import answer: one entry per key of the server's JSON object, in the order the keys
// appear (JSON objects in Qt sort their keys, and the import must follow the server's order).
struct ImportPayload {
  struct Tabela {
    QString nome;      // the key as the server wrote it
    QByteArray valor;  // the rows as SQL value tuples, UTF-8; empty for none
  };
  QList<Tabela> tabelas;

  // Reads a JSON object whose values are texts (null counts as an empty text). Anything else
  // (not JSON, not an object, a value of another kind) answers nullopt with the reason.
  static std::optional<ImportPayload> ler(const QByteArray& json, QString* erro);
};
