#pragma once

#include <QString>
#include <QStringList>

// The local database's files on the disk: how they are named, which files SQLite keeps beside
// one, and how a database is removed or moved with them. Everything that deletes, moves or names
// a database file goes through here, so the order that keeps a stale journal from being played
// into the wrong file is written once.
namespace ArquivoBase {

// What may name a database file: a name that stays directly inside the documents folder. Only
// what could leave it is refused (separators of both systems, ":" for drives and streams, "." and
// "..", control characters); dots inside a name ("joao..silva@empresa.com.br") are ordinary
// characters.
bool nomeSeguro(const QString& nome);
// Whether `email` can name a database file ("<email>.db").
bool emailNomeiaArquivo(const QString& email);
// Full path of the file `nome` in the documents folder. Throws InvalidDatabaseNameException when
// the name is not safe, DatabaseException when there is no documents folder.
QString caminho(const QString& nome);
// Full path of the database of `email` ("<email>.db" in the documents folder); throws as caminho().
QString doEmail(const QString& email);

// The files SQLite may keep beside a database (rollback journal, write-ahead log and its index),
// as suffixes of its name.
const QStringList& laterais();

// Removes the database at `caminho` with its side files: the side files first, the database last,
// so that a database whose side files cannot go stays whole, and no journal is left behind to be
// played into the next file of that name. False (and why in `erro`) when something could not be
// removed; what is missing already counts as removed.
bool remover(const QString& caminho, QString* erro = nullptr);
// Moves the database at `de` with its side files to `para`, where nothing of that name may be:
// the side files first, the database last. On failure puts back what it had moved and answers
// false with why in `erro`.
bool mover(const QString& de, const QString& para, QString* erro = nullptr);

}  // namespace ArquivoBase
