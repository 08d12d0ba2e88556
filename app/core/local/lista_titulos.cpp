#include "local/lista_titulos.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "exceptions/database_exception.h"
#include "exceptions/import_exceptions.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "util/diagnostic_log.h"

namespace {

// A value as the statement gave it: UTF-8 bytes, or NULL.
struct Valor {
  bool nulo = true;
  std::string texto;
};

Valor lerValor(sqlite3_stmt* st, int coluna) {
  Valor v;
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, coluna));
  if (t) {
    v.nulo = false;
    v.texto.assign(t, size_t(sqlite3_column_bytes(st, coluna)));
  }
  return v;
}

void prepararComando(sqlite3* db, const char* sql, sqlite3_stmt** st) {
  if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) != SQLITE_OK)
    throw DatabaseException(std::string("Falha ao preparar comando SQL: ") + sqlite3_errmsg(db));
}

struct Finalizar {
  sqlite3_stmt* st = nullptr;
  ~Finalizar() { sqlite3_finalize(st); }
};

// The kept list and the row that says it is in use. Not part of the schema's version: a file
// without them (new, restored from an older copy, last imported by an older version) gets them
// from preparar() and works the list out until the next import.
const char* const kCriarLista =
    "CREATE TABLE IF NOT EXISTS app_lista_titulos (\"CNPJ\" text, \"PEDIDO\" text, "
    "\"MODVENDA\" text, \"PARCELA\" text, \"VENCIMENTO\" text, \"EMISSAO\" text, "
    "\"TOTAL\" text, \"VENDEDOR\" text, \"DESC\" text, \"nome\" text)";
const char* const kCriarAtual = "CREATE TABLE IF NOT EXISTS app_lista_titulos_atual (escrita text)";

// The record of origin of earlier versions, as they made it: a list whose tables had the same
// first and last row ids passed for current, which another writer with the same rows' count could
// fake. preparar() removes it.
const char* const kOrigemAnterior[] = {
    "CREATE TABLE app_lista_titulos_origem (titulos_primeira integer, titulos_ultima integer, "
    "clientes_primeira integer, clientes_ultima integer)",
    "CREATE TABLE app_lista_titulos_origem (titulos_linhas integer, titulos_ultima integer, "
    "clientes_linhas integer, clientes_ultima integer)",
};

struct Gatilho {
  QString nome;
  QString tabela;
  QString sql;
};

// After every insert, update or delete on either table the kept list is out of use. One
// statement per row written, on a table of at most one row.
const QList<Gatilho>& gatilhos() {
  static const QList<Gatilho> lista = [] {
    QList<Gatilho> g;
    for (const char* tabela : {"TITULOS", "CLIENTES"}) {
      for (const char* evento : {"INSERT", "UPDATE", "DELETE"}) {
        const QString nome = QStringLiteral("app_lista_titulos_%1_%2")
                                 .arg(QString::fromLatin1(tabela).toLower(),
                                      QString::fromLatin1(evento).left(3).toLower());
        g.append({nome, QString::fromLatin1(tabela),
                  QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN DELETE FROM "
                                 "app_lista_titulos_atual; END")
                      .arg(nome, QString::fromLatin1(evento), QString::fromLatin1(tabela))});
      }
    }
    return g;
  }();
  return lista;
}

// The triggers of the file that bear one of those names, by name: their table and text.
QHash<QString, QPair<QString, QString>> gatilhosNoArquivo(SqliteConnection& c) {
  QStringList marcas;
  QVariantList nomes;
  for (const Gatilho& g : gatilhos()) {
    marcas.append(QStringLiteral("?"));
    nomes.append(g.nome);
  }
  QHash<QString, QPair<QString, QString>> achados;
  SqliteStatement st = c.prepare(
      QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                     "name IN (") +
      marcas.join(u',') + u')');
  st.bindAll(nomes);
  while (st.step())
    achados.insert(st.value(0).toString(), {st.value(1).toString(), st.value(2).toString()});
  return achados;
}

bool gatilhosEmOrdem(SqliteConnection& c) {
  const auto achados = gatilhosNoArquivo(c);
  if (achados.size() != gatilhos().size()) return false;
  for (const Gatilho& g : gatilhos()) {
    const auto it = achados.constFind(g.nome);
    if (it == achados.cend() || it->first != g.tabela || it->second != g.sql) return false;
  }
  return true;
}

void criarGatilhos(SqliteConnection& c) {
  for (const Gatilho& g : gatilhos()) {
    c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + g.nome);
    c.exec(g.sql);
  }
}

}  // namespace

const QStringList& ListaTitulos::colunas() {
  static const QStringList colunas = {"CNPJ",    "PEDIDO", "MODVENDA", "PARCELA", "VENCIMENTO",
                                      "EMISSAO", "TOTAL",  "VENDEDOR", "DESC",    "nome"};
  return colunas;
}

// The list's rows and order without the temporary B-tree in which SQLite sorts every row to find
// the repeats (most of the query's time with a few hundred thousand receivables).
//
// SQLite runs the list's query as: the receivables in table order; for each, its customers
// through an automatic index on (cpf_cnpj, nome), that is by name (NULL first, bytes compared)
// and then by table order; a row already given is left out. Every value is text or NULL (every
// column is text), and text equality is byte equality. So the repeats are exactly: a name given
// twice for one tax number (left out of the customers' list at once), and a receivable whose
// nine values repeat an earlier one's (it would give the very same rows again).
void ListaTitulos::percorrer(SqliteConnection& c, const Linha& linha) {
  sqlite3* db = c.handle();
  // The customers' names by tax number, in the automatic index's order, each name once.
  QHash<QByteArray, std::vector<Valor>> nomes;
  {
    Finalizar st;
    prepararComando(db,
                    "select cpf_cnpj, nome from clientes where cpf_cnpj is not null "
                    "order by cpf_cnpj, nome, rowid",
                    &st.st);
    std::vector<Valor>* atual = nullptr;
    QByteArray cpfAtual;
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
      const auto* cpf = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0));
      const int tamanho = sqlite3_column_bytes(st.st, 0);
      if (!atual || cpfAtual.size() != tamanho ||
          std::memcmp(cpfAtual.constData(), cpf, size_t(tamanho)) != 0) {
        cpfAtual = QByteArray(cpf, tamanho);
        atual = &nomes[cpfAtual];
      }
      Valor nome = lerValor(st.st, 1);
      // Sorted: a repeated name comes right after its first time.
      if (!atual->empty() && atual->back().nulo == nome.nulo && atual->back().texto == nome.texto)
        continue;
      atual->push_back(std::move(nome));
    }
    if (rc != SQLITE_DONE)
      throw DatabaseException(std::string("Falha ao ler os clientes: ") + sqlite3_errmsg(db));
  }

  Finalizar st;
  prepararComando(db,
                  "select t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
                  "t.TOTAL, t.VENDEDOR, t.DESC, t.rowid from titulos t",
                  &st.st);
  // An earlier receivable with the same nine values, by the values' hash; a hash seen before is
  // checked value by value against the receivables that gave it (read again by rowid: only
  // repeats and the rare collision get there). The first receivable of each hash is kept in a
  // plain hash (no allocation per entry), the rare others beside it.
  Finalizar outro;
  prepararComando(db,
                  "select t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
                  "t.TOTAL, t.VENDEDOR, t.DESC from titulos t where t.rowid = ?",
                  &outro.st);
  QHash<size_t, sqlite3_int64> primeiros;
  QMultiHash<size_t, sqlite3_int64> outros;
  const char* valores[10];
  int tamanhos[10];
  const auto repete = [&](sqlite3_int64 anterior) {
    sqlite3_reset(outro.st);
    sqlite3_bind_int64(outro.st, 1, anterior);
    if (sqlite3_step(outro.st) != SQLITE_ROW) return false;
    for (int i = 0; i < 9; ++i) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(outro.st, i));
      if ((v == nullptr) != (valores[i] == nullptr)) return false;
      if (!v) continue;
      if (sqlite3_column_bytes(outro.st, i) != tamanhos[i] ||
          std::memcmp(v, valores[i], size_t(tamanhos[i])) != 0)
        return false;
    }
    return true;
  };
  int rc;
  while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    const auto* cnpj = reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0));
    if (!cnpj) continue;
    const auto achado =
        nomes.constFind(QByteArray::fromRawData(cnpj, sqlite3_column_bytes(st.st, 0)));
    if (achado == nomes.cend()) continue;
    size_t hash = 9;
    for (int i = 0; i < 9; ++i) {
      valores[i] = reinterpret_cast<const char*>(sqlite3_column_text(st.st, i));
      tamanhos[i] = valores[i] ? sqlite3_column_bytes(st.st, i) : 0;
      // NULL and the empty text hash apart.
      hash = valores[i] ? qHashBits(valores[i], size_t(tamanhos[i]), hash)
                        : qHashMulti(hash, 0x6e756c6cu);
    }
    const sqlite3_int64 rowid = sqlite3_column_int64(st.st, 9);
    const auto primeiro = primeiros.constFind(hash);
    if (primeiro == primeiros.cend()) {
      primeiros.insert(hash, rowid);
    } else {
      bool repetido = repete(primeiro.value());
      for (auto it = outros.constFind(hash); !repetido && it != outros.cend() && it.key() == hash;
           ++it)
        repetido = repete(it.value());
      if (repetido) continue;
      outros.insert(hash, rowid);
    }
    for (const Valor& nome : *achado) {
      valores[9] = nome.nulo ? nullptr : nome.texto.data();
      tamanhos[9] = int(nome.texto.size());
      linha(valores, tamanhos);
    }
  }
  if (rc != SQLITE_DONE)
    throw DatabaseException(std::string("Falha ao ler os títulos: ") + sqlite3_errmsg(db));
}

void ListaTitulos::preparar(SqliteConnection& c) {
  SqliteSavepoint savepoint(c, QStringLiteral("lista_titulos_preparar"));
  c.exec(QString::fromLatin1(kCriarLista));
  c.exec(QString::fromLatin1(kCriarAtual));
  c.exec(QStringLiteral("DROP TABLE IF EXISTS app_lista_titulos_origem"));
  if (!gatilhosEmOrdem(c)) {
    // Writes may have gone unseen while they were missing or different.
    criarGatilhos(c);
    c.exec(QStringLiteral("DELETE FROM app_lista_titulos_atual"));
  }
  savepoint.commit();
}

bool ListaTitulos::formaAnterior(const QString& tipo, const QString& nome, const QString& sql) {
  if (tipo != u"table" || nome != u"app_lista_titulos_origem") return false;
  for (const char* anterior : kOrigemAnterior)
    if (sql == QLatin1String(anterior)) return true;
  return false;
}

void ListaTitulos::suspender(SqliteConnection& c) {
  for (const Gatilho& g : gatilhos()) c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + g.nome);
  c.exec(QStringLiteral("DELETE FROM app_lista_titulos_atual"));
}

void ListaTitulos::gravar(SqliteConnection& c, const std::atomic_bool* cancel) {
  SqliteSavepoint savepoint(c, QStringLiteral("lista_titulos"));
  c.exec(QStringLiteral("DELETE FROM app_lista_titulos_atual; DELETE FROM app_lista_titulos"));
  sqlite3* db = c.handle();
  Finalizar inserir;
  prepararComando(db, "insert into app_lista_titulos values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  &inserir.st);
  // The values stay where the reading statements hold them until the row is written.
  qint64 linhas = 0;
  percorrer(c, [&](const char* const* valores, const int* tamanhos) {
    // A logout does not wait for the whole list.
    if (cancel && ++linhas % 4096 == 0 && cancel->load()) throw ImportacaoCanceladaException();
    for (int i = 0; i < 10; ++i) {
      if (valores[i])
        sqlite3_bind_text(inserir.st, i + 1, valores[i], tamanhos[i], SQLITE_STATIC);
      else
        sqlite3_bind_null(inserir.st, i + 1);
    }
    if (sqlite3_step(inserir.st) != SQLITE_DONE)
      throw DatabaseException(std::string("Falha ao gravar a lista de títulos: ") +
                              sqlite3_errmsg(db));
    sqlite3_reset(inserir.st);
  });
  criarGatilhos(c);
  c.exec(QStringLiteral("INSERT INTO app_lista_titulos_atual (escrita) VALUES (?)"),
         {QDateTime::currentDateTime().toString(Qt::ISODateWithMs)});
  savepoint.commit();
}

void ListaTitulos::descartar(SqliteConnection& c) {
  SqliteSavepoint savepoint(c, QStringLiteral("lista_titulos_descartar"));
  c.exec(QStringLiteral("DELETE FROM app_lista_titulos_atual; DELETE FROM app_lista_titulos"));
  criarGatilhos(c);
  savepoint.commit();
}

std::optional<RowTable> ListaTitulos::guardada(SqliteConnection& c) {
  try {
    // The mark, the triggers and the list read in one snapshot.
    SqliteSavepoint leitura(c, QStringLiteral("lista_titulos_leitura"));
    SqliteStatement atual =
        c.prepare(QStringLiteral("select count(*) from app_lista_titulos_atual"));
    if (!atual.step() || atual.value(0).toInt() != 1) return std::nullopt;
    if (!gatilhosEmOrdem(c)) return std::nullopt;
    RowTable::Builder linhas(colunas());
    SqliteStatement st = c.prepare(
        QStringLiteral("select \"CNPJ\", \"PEDIDO\", \"MODVENDA\", \"PARCELA\", \"VENCIMENTO\", "
                       "\"EMISSAO\", \"TOTAL\", \"VENDEDOR\", \"DESC\", \"nome\" "
                       "from app_lista_titulos order by rowid"));
    while (st.step()) linhas.appendFrom(st.handle());
    leitura.commit();
    return linhas.finish();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Lista de títulos guardada ilegível"),
                        QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

RowTable ListaTitulos::ler(SqliteConnection& c) {
  if (std::optional<RowTable> lista = guardada(c)) return *std::move(lista);
  RowTable::Builder linhas(colunas());
  percorrer(c, [&](const char* const* valores, const int* tamanhos) {
    for (int i = 0; i < 10; ++i) linhas.appendValue(valores[i], tamanhos[i]);
  });
  return linhas.finish();
}
