#pragma once

#include <QString>
#include <QStringList>

// The few pieces of SQL text the program builds from names instead of writing them out: a quoted
// identifier and the multi-row INSERT of the bulk writers. Names come from the schema or from
// the program's own code, never from the representative or the server; values are always bound.
namespace SqlTexto {

// `nome` as an SQL identifier: in double quotes, a quote inside doubled ("desc" is a keyword).
QString identificador(const QString& nome);

// "INSERT INTO <tabela> (<colunas>) VALUES (?,...),(?,...)" with `linhas` tuples of one
// placeholder per column. Without `colunas`, `largura` placeholders per tuple and no column list.
QString insertVarias(const QString& tabela, const QStringList& colunas, qsizetype linhas,
                     qsizetype largura = 0);

}  // namespace SqlTexto
