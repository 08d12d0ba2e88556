#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The database files this program has worked on on this machine, by the e-mail that names each,
// with whose they are: the representative's code and company, and the user name typed at the
// login when it is known. Kept in the store (key "bancoslocais"), written by this program alone:
// after a logout nothing else says which file a user name of the login screen had, and after
// "Usuário" changed in the settings nothing else says that the same representative has orders in
// another file. GUI thread only, as the store.
namespace BancosLocais {

struct Banco {
  QString email;
  QString codigo;
  QString empresa;
  QString usuario;  // the user name typed at the login; empty when not known
  bool operator==(const Banco&) const = default;
};

QList<Banco> todos();
// Records `banco` under its e-mail; an empty field keeps what was known of it. Nothing for an
// e-mail that cannot name a database file.
void registrar(const Banco& banco);
void esquecer(const QString& email);

// The e-mails whose files belong to the user name `usuario` of the login screen (letter case
// ignored): the ones recorded with it, and `usuario` itself when it is an e-mail recorded here.
QStringList doUsuario(const QString& usuario);
// The files of the representative `codigo` of `empresa` other than `email`'s.
QList<Banco> outrosDoRepresentante(const QString& email, const QString& codigo,
                                   const QString& empresa);

}  // namespace BancosLocais
