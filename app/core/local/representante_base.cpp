/*
 * Keeps and compares the record of whose database file it is. preparar() creates the one-table
 * record; gravar() replaces its row with the trimmed code and company, the e-mail and the current
 * time; ler() reads the newest row back. dono() then weighs such a record against the session's,
 * with mesmoCodigo() treating numeric codes by their value.
 */
#include "local/representante_base.h"

#include <sqlite3.h>

#include <QDateTime>

#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"

namespace RepresentanteBase {

void preparar(SqliteConnection& c) {
  c.exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS app_representante "
                     "(codigo text, empresa text, email text, gravado_em text)"));
}

void gravar(SqliteConnection& c, const Registro& r) {
  // The delete and the insert commit together through this savepoint, so the table is meant to
  // hold one row.
  SqliteSavepoint sp(c, QStringLiteral("representante"));
  c.exec(QStringLiteral("DELETE FROM app_representante"));
  c.exec(QStringLiteral("INSERT INTO app_representante (codigo, empresa, email, gravado_em) "
                        "VALUES (?, ?, ?, ?)"),
         {r.codigo.trimmed(), r.empresa.trimmed(), r.email,
          QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
  sp.commit();
}

std::optional<Registro> ler(sqlite3* db) {
  {
    // Checked first so that a file without the table answers nothing instead of being queried for
    // a table it lacks.
    SqliteStatement existe(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                              "AND name = 'app_representante'"));
    if (!existe.step()) return std::nullopt;
  }
  // The highest rowid is the latest written, should more than one row be there.
  SqliteStatement st(db, QStringLiteral("SELECT codigo, empresa, email, gravado_em FROM "
                                        "app_representante ORDER BY rowid DESC LIMIT 1"));
  if (!st.step()) return std::nullopt;
  Registro r{st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
             st.value(2).toString(), st.value(3).toString()};
  // A record written without a code counts as no record.
  if (r.codigo.isEmpty()) return std::nullopt;
  return r;
}

bool mesmoCodigo(const QString& a, const QString& b) {
  const QString x = a.trimmed();
  const QString y = b.trimmed();
  if (x == y) return true;
  bool numeroX = false;
  bool numeroY = false;
  // "007" and " 7" both parse to 7 and match; non-numeric codes such as "A1" and "a1" match only
  // when equal as text, letter case included.
  const qlonglong nx = x.toLongLong(&numeroX);
  const qlonglong ny = y.toLongLong(&numeroY);
  return numeroX && numeroY && nx == ny;
}

Dono dono(const std::optional<Registro>& arquivo, const Registro& sessao) {
  if (!arquivo || arquivo->codigo.trimmed().isEmpty() || sessao.codigo.trimmed().isEmpty())
    return Dono::desconhecido;
  if (!mesmoCodigo(arquivo->codigo, sessao.codigo)) return Dono::outro;
  // One representative code may exist in two companies.
  const QString a = arquivo->empresa.trimmed();
  const QString b = sessao.empresa.trimmed();
  // An empty company on either side does not make the file another's.
  if (!a.isEmpty() && !b.isEmpty() && !mesmoCodigo(a, b)) return Dono::outro;
  return Dono::proprio;
}

}  // namespace RepresentanteBase
