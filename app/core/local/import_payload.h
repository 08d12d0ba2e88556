#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QFile;

// The import answer: one entry per key of the server's JSON object, in the order the keys
// appear (JSON objects in Qt sort their keys, and the import must follow the server's order).
//
// An answer read from its file (the way the import receives it) keeps its values there: reading
// it only checks the whole object and notes where each table's text lies, and each table is read
// from the file when its turn comes. So the memory taken is one table's text at a time, whatever
// the size of the answer.
struct ImportPayload {
  struct Tabela {
    QString nome;      // the key as the server wrote it
    QByteArray valor;  // the rows as SQL value tuples, UTF-8; empty for none (or still in the file)
    // Where the value lies in the answer's file: the bytes between its quotes, and whether they
    // hold escapes to decode. -1: the value is in `valor`.
    qint64 inicio = -1;
    qint64 tamanho = 0;
    bool escapes = false;
  };
  QList<Tabela> tabelas;
  // The answer's file, when the values are still in it; it goes when the last copy of the
  // payload goes (see AnswerFile).
  std::shared_ptr<QFile> arquivo;

  // The rows of table `i` as UTF-8, read from the answer's file when they are there. Throws
  // std::runtime_error when the file cannot be read.
  QByteArray valor(qsizetype i) const;
  // Removes the answer's file now (the import is over), whoever else still holds the payload.
  void descartar();

  // Reads a JSON object whose values are texts (null counts as an empty text). Anything else
  // (not JSON, not an object, a value of another kind) answers nullopt with the reason.
  static std::optional<ImportPayload> ler(const QByteArray& json, QString* erro);
  // The same for the answer in `arquivo` (open for reading), read from its start a block at a
  // time; the values stay in the file.
  static std::optional<ImportPayload> ler(std::shared_ptr<QFile> arquivo, QString* erro);
};
