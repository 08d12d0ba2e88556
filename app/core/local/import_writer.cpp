#include "local/import_writer.h"

#include <sqlite3.h>

#include <deque>
#include <optional>
#include <vector>

#include "exceptions/import_exceptions.h"
#include "local/bulk_inserter.h"
#include "local/database_helper.h"
#include "local/lista_titulos.h"
#include "local/schema.h"
#include "local/sql_texto.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "local/sqlite_statement.h"
#include "local/tuple_reader.h"
#include "util/diagnostic_log.h"

namespace {

// Counts the pieces of `text` separated by `sep`, as a split would.
qsizetype pedacos(QByteArrayView text, QByteArrayView sep) {
  qsizetype n = 1;
  for (qsizetype from = 0;;) {
    const qsizetype at = text.indexOf(sep, from);
    if (at < 0) return n;
    ++n;
    from = at + sep.size();
  }
}

// Rows read but not yet inserted; texts point into the payload, or into `unquoted` when their
// quotes had to be undoubled.
struct Lote {
  std::vector<TupleReader::Raw> valores;
  std::deque<QByteArray> unquoted;
  qsizetype linhas = 0;

  void limpar() {
    valores.clear();
    unquoted.clear();
    linhas = 0;
  }
};

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw DatabaseException(std::string("bind: ") + sqlite3_errmsg(db));
}

void gravar(SqliteConnection& connection, SqliteStatement& st, const Lote& lote) {
  sqlite3_stmt* h = st.handle();
  sqlite3* db = connection.handle();
  int i = 1;
  for (const TupleReader::Raw& v : lote.valores) {
    switch (v.kind) {
      case TupleReader::Raw::text:
        // The bytes stay alive until the statement has run: SQLITE_STATIC, no copy.
        check(db, sqlite3_bind_text(h, i, v.size ? v.data : "", int(v.size), SQLITE_STATIC));
        break;
      case TupleReader::Raw::integer:
        check(db, sqlite3_bind_int64(h, i, v.integerValue));
        break;
      case TupleReader::Raw::real:
        check(db, sqlite3_bind_double(h, i, v.realValue));
        break;
      case TupleReader::Raw::null:
        check(db, sqlite3_bind_null(h, i));
        break;
    }
    ++i;
  }
  st.run();
  st.reset();
}

}  // namespace

QStringList ImportWriter::colunasProdutos(const QByteArray& valor) {
  const qsizetype fecha = valor.indexOf(')');
  const QByteArrayView primeira(valor.constData(), fecha < 0 ? valor.size() : fecha);
  if (pedacos(primeira, ",") == 8) {
    return {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4", "undcons"};
  }
  if (pedacos(primeira, ",'") == 7) {
    return {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4"};
  }
  return {};
}

qint64 ImportWriter::inserir(SqliteConnection& connection, const QString& tabela,
                             const QByteArray& valor, QStringList colunas,
                             const std::atomic_bool* cancel) {
  if (colunas.isEmpty()) colunas = DatabaseHelper::colunas(tabela);
  if (colunas.isEmpty()) throw DatabaseException("tabela desconhecida: " + tabela.toStdString());
  const qsizetype largura = colunas.size();
  // Rows per statement within the bound-value limit that every SQLite build allows.
  const qsizetype porComando = std::max<qsizetype>(1, BulkInserter::kMaxValues / largura);

  SqliteSavepoint savepoint(connection, QStringLiteral("importar_tabela"));
  std::optional<SqliteStatement> cheio;
  TupleReader reader(valor);
  std::vector<TupleReader::Raw> linha;
  Lote lote;
  lote.valores.reserve(size_t(porComando * largura));
  qint64 total = 0;
  while (reader.next(linha)) {
    ++total;
    if (qsizetype(linha.size()) != largura) {
      throw TupleFormatException(QStringLiteral("a tupla %1 tem %2 valores; esperados %3")
                                     .arg(total)
                                     .arg(linha.size())
                                     .arg(largura)
                                     .toStdString());
    }
    for (TupleReader::Raw& v : linha) {
      if (v.doubledQuotes) {
        lote.unquoted.push_back(v.unquoted());
        v.data = lote.unquoted.back().constData();
        v.size = lote.unquoted.back().size();
        v.doubledQuotes = false;
      }
      lote.valores.push_back(v);
    }
    if (++lote.linhas == porComando) {
      if (cancel && cancel->load()) throw ImportacaoCanceladaException();
      if (!cheio)
        cheio.emplace(connection.prepare(SqlTexto::insertVarias(tabela, colunas, porComando)));
      gravar(connection, *cheio, lote);
      lote.limpar();
    }
  }
  if (lote.linhas > 0) {
    SqliteStatement resto =
        connection.prepare(SqlTexto::insertVarias(tabela, colunas, lote.linhas));
    gravar(connection, resto, lote);
  }
  savepoint.commit();
  return total;
}

namespace {

// The schema's name for a payload key, letter case ignored as SQLite does; empty when none.
QString tabelaDoEsquema(const QString& chave) {
  for (const QString& t : DatabaseHelper::tabelas())
    if (t.compare(chave, Qt::CaseInsensitive) == 0) return t;
  return {};
}

}  // namespace

void ImportWriter::substituir(SqliteConnection& connection, const ImportPayload& payload,
                              const std::atomic_bool& cancel,
                              const std::function<void(int)>& tabelaConcluida,
                              const RepresentanteBase::Registro& representante) {
  QStringList tabelas;  // in payload order; empty for a key that is skipped
  for (const ImportPayload::Tabela& t : payload.tabelas) {
    if (Schema::doRepresentante(t.nome)) {
      // Unsent orders live there and exist nowhere else: replacing them would lose them.
      DiagnosticLog::line(QStringLiteral("Importação: chave ignorada, a tabela guarda os pedidos "
                                         "do representante"),
                          t.nome);
      tabelas.append(QString());
      continue;
    }
    const QString nome = tabelaDoEsquema(t.nome);
    if (nome.isEmpty())
      throw TabelaDesconhecidaException("a chave " + t.nome.toStdString() + " não é uma tabela");
    tabelas.append(nome);
  }

  // Emptying and refilling is one unit: a failure at any point leaves every table as it was,
  // so a representative never works offline with half the company's data.
  SqliteSavepoint transacao(connection, QStringLiteral("importacao"));
  const bool listaTitulos = tabelas.contains(u"TITULOS") || tabelas.contains(u"CLIENTES");
  if (listaTitulos) ListaTitulos::suspender(connection);
  for (const QString& t : tabelas) {
    if (t.isEmpty()) continue;
    SqliteStatement apagar =
        connection.prepare(QStringLiteral("DELETE FROM ") + SqlTexto::identificador(t));
    apagar.run();
  }
  for (qsizetype i = 0; i < tabelas.size(); ++i) {
    if (cancel.load()) throw ImportacaoCanceladaException();
    const QString& tabela = tabelas.at(i);
    // One table's text at a time; none for a key that is skipped.
    const QByteArray valor = tabela.isEmpty() ? QByteArray() : payload.valor(i);
    if (!tabela.isEmpty() && !TupleReader::vazio(valor)) {
      const QStringList colunas = tabela == u"PRODUTOS" ? colunasProdutos(valor) : QStringList();
      if (!colunas.isEmpty()) {
        // The two known product layouts: a failure is logged and the import goes on, with the
        // products left empty (the savepoint of the insert undid its rows).
        try {
          inserir(connection, tabela, valor, colunas, &cancel);
        } catch (const ImportacaoCanceladaException&) {
          throw;
        } catch (const std::exception& e) {
          DiagnosticLog::line(QStringLiteral("Erro ao inserir PRODUTOS"),
                              QString::fromUtf8(e.what()));
        }
      } else {
        try {
          inserir(connection, tabela, valor, {}, &cancel);
        } catch (const TupleFormatException& e) {
          throw TupleFormatException(tabela.toStdString() + ": " + e.what());
        }
      }
    }
    if (tabelaConcluida) tabelaConcluida(int(i));
  }
  if (cancel.load()) throw ImportacaoCanceladaException();
  // The receivables screen reads its whole list from the copy kept in the file, so the copy is
  // written here, in the transaction that replaced its tables: it is never older than they are.
  if (listaTitulos) {
    try {
      ListaTitulos::gravar(connection, &cancel);
    } catch (const ImportacaoCanceladaException&) {
      throw;
    } catch (const std::exception& e) {
      // The screen can still work the list out from the tables: the import stands without it.
      DiagnosticLog::line(QStringLiteral("Erro ao gravar a lista de títulos"),
                          QString::fromUtf8(e.what()));
      ListaTitulos::descartar(connection);
    }
    if (cancel.load()) throw ImportacaoCanceladaException();
  }
  RepresentanteBase::gravar(connection, representante);
  transacao.commit();
}
