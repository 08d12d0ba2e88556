/*
 * Lists the company's tables and the program's own objects, brings a file up to them, and tells
 * how a file's schema differs. preparar() creates or upgrades the tables by user_version, then
 * adds, in one savepoint, the outbox with any columns it lacks, the order indexes and the records
 * of RepresentanteBase and ListaTitulos. esperados() runs preparar() once on a database in memory
 * and keeps its sqlite_master listing; diferenca() compares a file's listing with it object by
 * object, accepting the outbox's earlier forms and the kept list's former record unless asked to
 * be exact.
 */
#include "local/schema.h"

#include <sqlite3.h>

#include "local/lista_titulos.h"
#include "local/representante_base.h"
#include "local/sql_texto.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"

const QList<Schema::Tabela>& Schema::tabelas() {
  static const QList<Tabela> tabelas = {
      {"CLIENTES",
       {"cpf_cnpj", "nome", "endereco", "valor", "desc", "bairro", "CIDADE", "UF", "CEP", "DESC00",
        "ULTCOMP", "VLRPENDENTE", "STATUS", "DESCRICAO", "DESC01", "IE", "CODCLI"}},
      {"PARAMETR",
       {"codigo", "nome", "desc", "desc1", "email", "valor", "desc2", "desc3", "valor1", "proxped",
        "codtab", "nometabpadrao", "desc4", "desc5", "desc6"}},
      {"pedidos",
       {"id", "cliente", "datapedido", "obs", "envio", "forma_pagamento", "codtabela", "situacao"}},
      {"PRODUTOS", {"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4", "undcons"}},
      {"NEGPRAZO", {"neg", "pag"}},
      {"DEPTO", {"sigla", "nome"}},
      {"OBSPEDIDO", {"id_pedido", "sigla", "nome", "obs"}},
      {"EPPPEDIDO",
       {"id_pedido", "id_cliente", "cep", "endereco", "numero", "complemento", "bairro", "cidade",
        "uf"}},
      {"PRAZOS", {"nome", "desc", "vlrmin"}},
      {"TABPRECO", {"idprod", "tbpreco", "valor", "desc1", "custo", "desc2", "desc3", "desc4"}},
      {"FAIXAS", {"inicio", "fim"}},
      {"NEGOCIA", {"nome", "dtini", "dtfim", "desc", "desc01"}},
      {"RESUMO", {"mensagem"}},
      {"TITULOS",
       {"CNPJ", "PEDIDO", "MODVENDA", "PARCELA", "VENCIMENTO", "EMISSAO", "TOTAL", "VENDEDOR",
        "DESC"}},
      {"pedidos_itens",
       {"id_pedido", "dt_lan", "cod_produto", "qtde", "valor", "obs", "custo", "nome_negoc"}},
      {"BANCOS", {"cod_banco", "desc", "ag", "nome"}},
      {"PRODUTO2", {"valor1", "valor2", "valor3", "valor4", "valor5"}},
      {"NEGOCIACAOESP", {"desc"}},
  };
  return tabelas;
}

const Schema::Tabela* Schema::tabela(const QString& nome) {
  for (const Tabela& t : tabelas()) {
    // The name is trimmed and compared without letter case; the first match is returned.
    if (t.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}

bool Schema::doRepresentante(const QString& nome) {
  static const QStringList proprias = {QStringLiteral("pedidos"), QStringLiteral("pedidos_itens"),
                                       QStringLiteral("OBSPEDIDO"), QStringLiteral("EPPPEDIDO"),
                                       QStringLiteral("app_envio_em_curso")};
  // Trimmed and compared without letter case, like tabela().
  return proprias.contains(nome.trimmed(), Qt::CaseInsensitive);
}

QString Schema::createTable(const Tabela& tabela) {
  QStringList colunas;
  // Quoted because some names ("desc") are SQL keywords.
  for (const QString& c : tabela.colunas)
    colunas.append(SqlTexto::identificador(c) + QStringLiteral(" text"));
  // Only the columns are quoted; the table names are used as they stand.
  return QStringLiteral("CREATE TABLE ") + tabela.nome + " (" + colunas.join(", ") + ")";
}

void Schema::preparar(SqliteConnection& connection) {
  const int versao = connection.userVersion();
  // A file of a newer version skips this step; only older ones are touched.
  if (versao < kVersion) {
    SqliteSavepoint sp(connection, QStringLiteral("schema"));
    if (versao == 0) {
      // Version 0 is a new file: every table is created, in the order of tabelas().
      for (const Tabela& t : tabelas()) connection.exec(createTable(t));
    } else {
      // Version 1 lacked the delivery address of an order; nothing else changed.
      connection.exec(createTable(*tabela(QStringLiteral("EPPPEDIDO"))));
    }
    // Set inside the savepoint, so the new tables and the new version commit together.
    connection.setUserVersion(kVersion);
    sp.commit();
  }
  // The program's own objects, in one transaction: one disk sync at most when a file lacks them.
  SqliteSavepoint sp(connection, QStringLiteral("objetos_do_programa"));
  // app_envio_em_curso: the orders numbered for sending whose answer is not dealt with yet
  // (pedido/pedido_outbox.h); `estado` "aceito" once the server accepted one not yet marked.
  QStringList definicao;
  // Built from colunasOutbox(), so a new file gets every column at once and the ALTER steps below
  // add none.
  for (const QString& coluna : colunasOutbox()) definicao.append(coluna + QStringLiteral(" text"));
  connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS app_envio_em_curso (") +
                  definicao.join(QStringLiteral(", ")) + u')');
  QStringList existentes;
  SqliteStatement colunas =
      connection.prepare(QStringLiteral("PRAGMA table_info(app_envio_em_curso)"));
  while (colunas.step()) existentes.append(colunas.value(1).toString());
  // Missing columns are added at the end, as colunasOutbox() promises; a file from an earlier
  // version gets, say, `estado` appended after `id_pedido` and `enviado_em`.
  for (const QString& coluna : colunasOutbox()) {
    if (!existentes.contains(coluna))
      connection.exec(QStringLiteral("ALTER TABLE app_envio_em_curso ADD COLUMN ") + coluna +
                      QStringLiteral(" text"));
  }
  // An order's items, notes and address are found by their order (the editor, the send, the
  // numbering that moves them): without these every lookup reads every order's rows. Indexes
  // change no table and no answer; a file without them gets them here.
  connection.exec(QStringLiteral(
      "CREATE INDEX IF NOT EXISTS app_pedidos_itens_pedido ON pedidos_itens (id_pedido);"
      "CREATE INDEX IF NOT EXISTS app_obspedido_pedido ON OBSPEDIDO (id_pedido);"
      "CREATE INDEX IF NOT EXISTS app_epppedido_pedido ON EPPPEDIDO (id_pedido)"));
  RepresentanteBase::preparar(connection);
  ListaTitulos::preparar(connection);
  sp.commit();
}

const QStringList& Schema::colunasOutbox() {
  // The order matters: outboxAnterior() rebuilds the earlier definitions from leading parts of
  // this list.
  static const QStringList colunas = {QStringLiteral("id_pedido"), QStringLiteral("enviado_em"),
                                      QStringLiteral("estado")};
  return colunas;
}

QList<Schema::Objeto> Schema::objetos(sqlite3* db) {
  QList<Objeto> lista;
  SqliteStatement st(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                        "ORDER BY type, name"));
  while (st.step()) {
    lista.append({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                  st.value(3).toString()});
  }
  return lista;
}

const QList<Schema::Objeto>& Schema::esperados() {
  static const QList<Objeto> lista = [] {
    // Built once, on first use; every later call answers the same listing.
    SqliteConnection memoria(QStringLiteral(":memory:"));
    preparar(memoria);
    return objetos(memoria.handle());
  }();
  return lista;
}

namespace {

// Used only in diferenca()'s messages; an unknown type is shown as SQLite names it.
QString tipoEmPortugues(const QString& tipo) {
  if (tipo == u"table") return QStringLiteral("tabela");
  if (tipo == u"index") return QStringLiteral("índice");
  if (tipo == u"trigger") return QStringLiteral("gatilho");
  if (tipo == u"view") return QStringLiteral("visão");
  return tipo;
}

// The outbox as an earlier version made it: its first columns, before the later ones were added.
bool outboxAnterior(const Schema::Objeto& o) {
  if (o.tipo != u"table" || o.nome != u"app_envio_em_curso") return false;
  const QStringList& colunas = Schema::colunasOutbox();
  QStringList definicao;
  // Tries each leading part of at least two columns and fewer than all: with the three columns of
  // today only "id_pedido text, enviado_em text" is tried.
  for (qsizetype n = 0; n + 1 < colunas.size(); ++n) {
    definicao.append(colunas.at(n) + QStringLiteral(" text"));
    if (n >= 1 && o.sql == QStringLiteral("CREATE TABLE app_envio_em_curso (") +
                               definicao.join(QStringLiteral(", ")) + u')')
      return true;
  }
  return false;
}

}  // namespace

QString Schema::diferenca(sqlite3* db, bool exato) {
  const QList<Objeto> doArquivo = objetos(db);
  const QList<Objeto>& esperado = esperados();
  const auto achar = [](const QList<Objeto>& lista, const QString& tipo, const QString& nome) {
    for (const Objeto& o : lista)
      if (o.tipo == tipo && o.nome == nome) return &o;
    return static_cast<const Objeto*>(nullptr);
  };
  for (const Objeto& o : doArquivo) {
    const Objeto* e = achar(esperado, o.tipo, o.nome);
    // Same type, name, owning table and SQL text: nothing to report.
    if (e && *e == o) continue;
    if (!exato && (outboxAnterior(o) || ListaTitulos::formaAnterior(o.tipo, o.nome, o.sql)))
      continue;
    // The name is cut to 80 characters in the message; the first difference found is the only one
    // reported.
    return QStringLiteral("%1 %2 %3")
        .arg(tipoEmPortugues(o.tipo), o.nome.left(80),
             e ? QStringLiteral("diferente da que o programa cria")
               : QStringLiteral("que o programa não cria"));
  }
  // Objects the program makes but the file lacks: when exato, any of them is reported; otherwise
  // only a table of tabelas(), since preparar() creates the program's own objects when they are
  // missing.
  for (const Objeto& e : esperado) {
    if (achar(doArquivo, e.tipo, e.nome)) continue;
    if (exato || tabela(e.nome))
      return QStringLiteral("%1 %2 ausente").arg(tipoEmPortugues(e.tipo), e.nome);
  }
  // Empty: every object of the file is one the program makes (or an accepted earlier form), and no
  // required table is missing.
  return {};
}
