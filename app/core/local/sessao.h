#pragma once

#include <QString>

#include "model/auth_model.h"

// The session of the representative who logged in, kept in the store under "auth" and in memory.
// These helpers share the name space of the formatting helpers (util/util.h) so that every caller
// names the session as Util::AUTH(); they live here because they read and write the store.
namespace Util {

// The in-memory session record. Its first use decodes the text stored under "auth" (an empty
// record when there is none); a stored text that cannot be decoded throws RepositoryException.
AuthModel& AUTH();
void setAUTH(const AuthModel& auth);
// Forgets the in-memory record so that the next AUTH() reads the store again (tests, restart).
void resetAUTH();
// After a login or an edit of the session: keeps `auth` in memory and writes it under "auth"
// with senha and senhaftp emptied (the stored record never holds a password).
void salvarSessao(const AuthModel& auth);
// Logout: "auth" becomes absent and the in-memory record empty; every other key stays.
void encerrarSessao();

// The session's company id and representative code, falling back to the stored "auth" text
// when the in-memory record lacks them. Empty when neither has them.
QString idEmpresa();
QString codigoVendedor();

}  // namespace Util
