/*
 * Quotes identifiers by doubling any double quote inside them, and assembles a multi-row INSERT
 * whose placeholder tuple is built once and repeated for each row.
 */
#include "local/sql_texto.h"

namespace SqlTexto {

QString identificador(const QString& nome) {
  QString q = nome;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

QString insertVarias(const QString& tabela, const QStringList& colunas, qsizetype linhas,
                     qsizetype largura) {
  QString sql = QStringLiteral("INSERT INTO ") + identificador(tabela);
  if (!colunas.isEmpty()) {
    QStringList nomes;
    for (const QString& c : colunas) nomes.append(identificador(c));
    sql += QStringLiteral(" (") + nomes.join(u',') + u')';
    // A column list fixes the tuple width and overrides largura.
    largura = colunas.size();
  }
  sql += QStringLiteral(" VALUES ");
  QString tupla = QStringLiteral("(?");
  // Example: two columns and three rows give "(?,?),(?,?),(?,?)".
  for (qsizetype i = 1; i < largura; ++i) tupla += QStringLiteral(",?");
  tupla += u')';
  sql.reserve(sql.size() + linhas * (tupla.size() + 1));
  for (qsizetype r = 0; r < linhas; ++r) {
    if (r) sql += u',';
    sql += tupla;
  }
  return sql;
}

}  // namespace SqlTexto
