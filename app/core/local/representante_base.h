#pragma once

#include <QString>
#include <optional>

struct sqlite3;
class SqliteConnection;

// Whose database file it is, in the program's own words: the table app_representante holds one
// row with the representative's code, the company and the session's e-mail, written when the
// file is created and again at each data import (the import fetches the company's data of that
// representative). The company's tables cannot say it: nothing states what PARAMETR's columns
// hold. A restore compares a copy's record with the session (BackupBD); a file made by an
// earlier version has no record until its next import.
namespace RepresentanteBase {

struct Registro {
  QString codigo;     // the session's `codigo`
  QString empresa;    // the session's `id_empresa`
  QString email;      // the e-mail that names the file
  QString gravadoEm;  // when it was written (ISO date and time), empty in a session's record
};

// Creates the table on a file that lacks it. Part of the schema's preparation.
void preparar(SqliteConnection& connection);
// Replaces the record (in one savepoint).
void gravar(SqliteConnection& connection, const Registro& registro);
// The record of the file; nothing when there is none (a file of an earlier version, or a record
// written without a representative's code).
std::optional<Registro> ler(sqlite3* db);

// Whether two representative codes are the same ("007" and "7" are).
bool mesmoCodigo(const QString& a, const QString& b);

enum class Dono {
  proprio,      // the codes (and the companies, where both are known) are the session's
  outro,        // another representative's or another company's
  desconhecido  // no record, or no code to compare with
};
Dono dono(const std::optional<Registro>& arquivo, const Registro& sessao);

}  // namespace RepresentanteBase
