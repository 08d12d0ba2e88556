#include "features/titulo/titulos_repository_impl.h"

#include <sqlite3.h>

#include <QHash>
#include <QVariantList>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exceptions/database_exception.h"
#include "exceptions/repository_exception.h"
#include "local/database_helper.h"
#include "local/sql_like.h"
#include "local/sqlite_connection.h"
#include "util/diagnostic_log.h"

namespace {

const QStringList kColunasTitulo = {"CNPJ",    "PEDIDO", "MODVENDA", "PARCELA", "VENCIMENTO",
                                    "EMISSAO", "TOTAL",  "VENDEDOR", "DESC",    "nome"};

// A value as the statement gave it: UTF-8 bytes, or NULL.
struct ValorTitulo {
  bool nulo = true;
  std::string texto;
};

ValorTitulo lerValorTitulo(sqlite3_stmt* st, int coluna) {
  ValorTitulo v;
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, coluna));
  if (t) {
    v.nulo = false;
    v.texto.assign(t, size_t(sqlite3_column_bytes(st, coluna)));
  }
  return v;
}

void prepararLeituraTitulo(sqlite3* db, const char* sql, sqlite3_stmt** st) {
  if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) != SQLITE_OK)
    throw DatabaseException(std::string("Falha ao preparar comando SQL: ") + sqlite3_errmsg(db));
}

struct FinalizarLeituraTitulo {
  sqlite3_stmt* st = nullptr;
  ~FinalizarLeituraTitulo() { sqlite3_finalize(st); }
};

// The whole list, "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO,
// t.EMISSAO, t.TOTAL, t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on
// c.cpf_cnpj = t.cnpj", row for row and in the order SQLite gives it, without the temporary
// B-tree in which SQLite sorts every row to find the repeats (most of the query's time with a
// few hundred thousand receivables).
//
// SQLite runs that query as: the receivables in table order; for each, its customers through an
// automatic index on (cpf_cnpj, nome), that is by name (NULL first, bytes compared) and then by
// table order; a row already given is left out. Every value is text or NULL (every column is
// text), and text equality is byte equality. So the repeats are exactly: a name given twice
// for one tax number (left out of the customers' list at once), and a receivable whose nine
// values repeat an earlier one's (it would give the very same rows again).
RowTable listarTodosTitulos(SqliteConnection& c) {
  sqlite3* db = c.handle();
  // The customers' names by tax number, in the automatic index's order, each name once.
  QHash<QByteArray, std::vector<ValorTitulo>> nomes;
  {
    FinalizarLeituraTitulo st;
    prepararLeituraTitulo(db,
                          "select cpf_cnpj, nome from clientes where cpf_cnpj is not null "
                          "order by cpf_cnpj, nome, rowid",
                          &st.st);
    std::vector<ValorTitulo>* atual = nullptr;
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
      ValorTitulo nome = lerValorTitulo(st.st, 1);
      // Sorted: a repeated name comes right after its first time.
      if (!atual->empty() && atual->back().nulo == nome.nulo && atual->back().texto == nome.texto)
        continue;
      atual->push_back(std::move(nome));
    }
    if (rc != SQLITE_DONE)
      throw DatabaseException(std::string("Falha ao ler os clientes: ") + sqlite3_errmsg(db));
  }

  RowTable::Builder linhas(kColunasTitulo);
  FinalizarLeituraTitulo st;
  prepararLeituraTitulo(db,
                        "select t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
                        "t.TOTAL, t.VENDEDOR, t.DESC, t.rowid from titulos t",
                        &st.st);
  // An earlier receivable with the same nine values, by the values' hash; a hash seen before is
  // checked value by value against the receivables that gave it (read again by rowid: only
  // repeats and the rare collision get there).
  FinalizarLeituraTitulo outro;
  prepararLeituraTitulo(db,
                        "select t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
                        "t.TOTAL, t.VENDEDOR, t.DESC from titulos t where t.rowid = ?",
                        &outro.st);
  QMultiHash<size_t, sqlite3_int64> vistos;
  const char* valores[9];
  int tamanhos[9];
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
    bool repetido = false;
    for (auto it = vistos.constFind(hash); it != vistos.cend() && it.key() == hash && !repetido;
         ++it)
      repetido = repete(it.value());
    if (repetido) continue;
    vistos.insert(hash, sqlite3_column_int64(st.st, 9));
    for (const ValorTitulo& nome : *achado) {
      for (int i = 0; i < 9; ++i) linhas.appendValue(valores[i], tamanhos[i]);
      linhas.appendValue(nome.nulo ? nullptr : nome.texto.data(), qsizetype(nome.texto.size()));
    }
  }
  if (rc != SQLITE_DONE)
    throw DatabaseException(std::string("Falha ao ler os títulos: ") + sqlite3_errmsg(db));
  return linhas.finish();
}

}  // namespace

QCoro::Task<RowTable> TitulosRepositoryImpl::findTitulosByCNPJ(QString search) {
  try {
    if (search.isEmpty()) {
      auto tabela = std::make_shared<RowTable>();
      std::function<QVariant(SqliteConnection&)> listar = [tabela](SqliteConnection& c) {
        *tabela = listarTodosTitulos(c);
        return QVariant();
      };
      co_await DatabaseHelper::instance().run(std::move(listar));
      co_return *tabela;
    }
    const QString sql = QStringLiteral(
        "select distinct t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO, t.EMISSAO, "
        "t.TOTAL, t.VENDEDOR, t.DESC, c.nome from titulos t inner join clientes c on "
        "c.cpf_cnpj = t.cnpj where (t.CNPJ like ? escape '\\' or c.nome like ? escape '\\' or "
        "t.TOTAL like ? escape '\\')");
    const QString padrao = SqlLike::contains(search);
    const QVariantList args = {padrao, padrao, padrao};
    co_return co_await DatabaseHelper::instance().queryTable(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar os Titulos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar os Titulos"));
}
