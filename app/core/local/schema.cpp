#include "local/schema.h"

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
    if (t.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}

bool Schema::doRepresentante(const QString& nome) {
  static const QStringList proprias = {QStringLiteral("pedidos"), QStringLiteral("pedidos_itens"),
                                       QStringLiteral("OBSPEDIDO"), QStringLiteral("EPPPEDIDO"),
                                       QStringLiteral("app_envio_em_curso")};
  return proprias.contains(nome.trimmed(), Qt::CaseInsensitive);
}

QString Schema::createTable(const Tabela& tabela) {
  QStringList colunas;
  // Quoted because some names ("desc") are SQL keywords.
  for (const QString& c : tabela.colunas) colunas.append('"' + c + QStringLiteral("\" text"));
  return QStringLiteral("CREATE TABLE ") + tabela.nome + " (" + colunas.join(", ") + ")";
}

void Schema::preparar(SqliteConnection& connection) {
  const int versao = connection.userVersion();
  if (versao < kVersion) {
    SqliteSavepoint sp(connection, QStringLiteral("schema"));
    if (versao == 0) {
      for (const Tabela& t : tabelas()) connection.exec(createTable(t));
    } else {
      // Version 1 lacked the delivery address of an order; nothing else changed.
      connection.exec(createTable(*tabela(QStringLiteral("EPPPEDIDO"))));
    }
    connection.setUserVersion(kVersion);
    sp.commit();
  }
  // The application's own bookkeeping lives beside the schema without changing its version (a
  // restored copy of version 2 is still version 2); it is created on any file that lacks it.
  // app_envio_em_curso: the orders numbered for sending whose answer is not dealt with yet
  // (pedido/pedido_outbox.h); `estado` "aceito" once the server accepted one not yet marked.
  connection.exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS app_envio_em_curso "
                     "(id_pedido text, enviado_em text, estado text)"));
  bool temEstado = false;
  SqliteStatement colunas =
      connection.prepare(QStringLiteral("PRAGMA table_info(app_envio_em_curso)"));
  while (colunas.step()) temEstado = temEstado || colunas.value(1).toString() == u"estado";
  if (!temEstado)
    connection.exec(QStringLiteral("ALTER TABLE app_envio_em_curso ADD COLUMN estado text"));
  // An order's items, notes and address are found by their order (the editor, the send, the
  // numbering that moves them): without these every lookup reads every order's rows. Indexes
  // change no table and no answer; a file without them gets them here.
  connection.exec(QStringLiteral(
      "CREATE INDEX IF NOT EXISTS app_pedidos_itens_pedido ON pedidos_itens (id_pedido);"
      "CREATE INDEX IF NOT EXISTS app_obspedido_pedido ON OBSPEDIDO (id_pedido);"
      "CREATE INDEX IF NOT EXISTS app_epppedido_pedido ON EPPPEDIDO (id_pedido)"));
}
