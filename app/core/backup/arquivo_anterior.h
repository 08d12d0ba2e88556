#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The database files a restore replaced, kept beside the database under a dated name
// ("rep@empresa.com.br.db.anterior-20240131-101500") so that a wrong restore (an empty backup
// from a new machine, an old one) loses nothing: the representative or a support person can
// still open it. Private like every data file; only the newest few are kept.
namespace ArquivoAnterior {

inline constexpr int kMantidos = 3;

// A free name for the database `base` (full path) replaced at `quando`; a name already taken
// (two restores in one second) gets "-2", "-3", ...
QString novo(const QString& base, const QDateTime& quando);
// The kept files of `base`, newest first (full paths).
QStringList existentes(const QString& base);
// Removes the kept files of `base`, with SQLite's side files (ArquivoBase::remover), beyond the
// newest `manter`. Answers what could not be removed.
QStringList podar(const QString& base, int manter = kMantidos);

}  // namespace ArquivoAnterior
