#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>

#include "local/box.h"
#include "pedido/pedido_outbox.h"
#include "rest_cliente/api_client.h"
#include "support/database_fixture.h"
#include "support/demo_server.h"
#include "support/with_demo_server.h"

// Orders in a real database and the stand-in server on loopback: a session, the company's data
// the send needs (range, counter, customers, departments) and helpers to write orders.
class PedidoFixture : public WithDemoServer<DatabaseFixture> {
 protected:
  // The base SetUp runs first because it opens the store and the session that every following
  // write needs.
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
    // Because the server outlives a single test, reset() is sent at the start of every one.
    server_->reset();
    api_ = std::make_shared<ApiClient>(server_->baseUrl());
    api_->setTimeouts(5000, 5000);
    sessao("0");
    BOX.write("mudarfaixa", "");
    BOX.write("ultimopedido", 0);
    BOX.write("novopedido", false);
    // One range, 1000 to 1999, with the counter at 1233; tests that need another call faixa()
    // again.
    faixa("1000", "1999", "1233");
  }
  void TearDown() override {
    // The client is dropped before the base TearDown closes the database connection.
    api_.reset();
    DatabaseFixture::TearDown();
  }

  // The session the send reads: representative 0042 of company 1, stored and in memory.
  static void sessao(const QString& bloqueioCredito, const QString& faixaOnline = "0") {
    // This starts from the current in-memory session, so the e-mail set by login() survives, and
    // only the four fields below change.
    AuthModel auth = Util::AUTH();
    auth.codigo = "0042";
    auth.id_empresa = "1";
    auth.blq_credito_cliente = bloqueioCredito;
    auth.faixa_online = faixaOnline;
    Util::salvarSessao(auth);
  }

  // The range and the back office's counter (one row each).
  void faixa(const QString& inicio, const QString& fim, const QString& proxped) {
    // Both tables are emptied first, so each keeps exactly one row however often a test calls
    // this.
    await(db().deleteAll("FAIXAS"));
    await(db().deleteAll("PARAMETR"));
    await(db().insert("FAIXAS", {{"inicio", inicio}, {"fim", fim}}));
    await(db().insert("PARAMETR", {{"proxped", proxped}}));
  }

  void cliente(const QString& codcli, const QString& cpf, const QString& credito = "100000",
               const QString& nome = {}) {
    // With no name given, codcli "7" is stored as "Cliente 7". The credit goes into VLRPENDENTE.
    await(db().insert("CLIENTES", {{"CODCLI", codcli},
                                   {"cpf_cnpj", cpf},
                                   {"nome", nome.isEmpty() ? "Cliente " + codcli : nome},
                                   {"VLRPENDENTE", credito},
                                   {"DESC01", "0"}}));
  }

  void departamentos(const QStringList& nomes) {
    // The sigla is the first three characters, so "Bebidas" gives "Beb"; a shorter name is used
    // whole.
    for (const QString& n : nomes) await(db().insert("DEPTO", {{"sigla", n.left(3)}, {"nome", n}}));
  }

  struct Item {
    QString produto;
    QString qtde;
    QString valor;
    QString custo;
    QString negociacao = "TABELA 1";
  };

  // A sales order not yet sent (or as given), with its items.
  void pedido(const QString& id, const QString& cliente, const QList<Item>& itens,
              const QString& data = "2024-01-31 23:59:59.123456", const QString& envio = "A",
              const QString& situacao = "V", const QString& prazo = "30/60/90 DIAS") {
    await(db().insert("pedidos", {{"id", id},
                                  {"cliente", cliente},
                                  {"datapedido", data},
                                  {"obs", ""},
                                  {"envio", envio},
                                  {"forma_pagamento", prazo},
                                  {"codtabela", "7"},
                                  {"situacao", situacao}}));
    // Items are numbered by their place in `itens`: dt_lan is "1", "2", "3" and so on.
    int n = 0;
    for (const Item& i : itens) {
      await(db().insert("pedidos_itens", {{"id_pedido", id},
                                          {"dt_lan", QString::number(++n)},
                                          {"cod_produto", i.produto},
                                          {"qtde", i.qtde},
                                          {"valor", i.valor},
                                          {"obs", ""},
                                          {"custo", i.custo},
                                          {"nome_negoc", i.negociacao}}));
    }
  }

  QString envio(const QString& id) {
    return await(db().queryFirstSelect("select envio from pedidos where id = ?", {id}))
        .value("envio")
        .toString();
  }
  QStringList ids() {
    QStringList out;
    // The cast makes ids sort as numbers, so "10" comes after "9".
    for (const Row& r :
         await(db().queryRows("select id from pedidos order by cast(id as integer)")))
      out.append(r.value("id").toString());
    return out;
  }
  int itensDe(const QString& id) {
    // The count is named n so the row's value can be read back by that name.
    return await(db().queryFirstSelect("select count(*) n from pedidos_itens where id_pedido = ?",
                                       {id}))
        .value("n")
        .toInt();
  }

  // What the server received, decoded: one object per upload.
  static QJsonArray recebidos() { return server_->pedidos(); }

  // Created in SetUp with 5000 and 5000 given to setTimeouts, for tests to hand to the code that
  // sends orders.
  std::shared_ptr<ApiClient> api_;
};
