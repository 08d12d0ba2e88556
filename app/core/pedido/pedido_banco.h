#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "util/decimal.h"

class SqliteConnection;

// Every statement the order screens run on an order of the local database: the editor's items,
// terms, notes, address, proposal / sale switch and removal; the send's pending orders and what
// an order's records are written from. Values are always bound; identifiers travel as text.
//
// Reads throw DatabaseException when the database refuses them (an order must not be shown or
// sent as if it had no items or notes); each function says where an absent row is an answer.
namespace PedidoBanco {

// The item query's ordering clause for a sort option of the editor ("Original", "Descrição ASC",
// "Descrição DESC", "Código ASC", "Código DESC"; entry time for any other).
QString clausulaOrdenacao(const QString& opcao);
// The order's items with the product's nome, codigo and desc2 (as emb), in `clausula` order.
QCoro::Task<QList<QVariantMap>> itens(QString id, QString clausula);
// The items as the bulk send writes them: by product name.
QCoro::Task<QList<QVariantMap>> itensPorNome(QString id);

// The order's total by the rule of ValorItem (the price as the records carry it, times the
// quantity). A blank value adds nothing; absent when a price or a quantity is there but cannot
// be read (a made-up total must not decide anything).
std::optional<Decimal> somaItens(const QList<QVariantMap>& itens);

// The payment terms the order qualifies for: every PRAZOS row whose minimum (vlrmin, read as an
// amount; blank is 0) the total reaches, compared in cents, and that no negotiation of the
// order's items rules out in NEGPRAZO (a NULL there rules nothing out). A minimum that cannot be
// read offers nothing (and is logged).
QCoro::Task<QList<QVariantMap>> prazosElegiveis(QString id, Decimal total);

// The order's forma_pagamento becomes `nome`. Rows changed; 0 also when the order is sent (a sent
// order keeps the term it went with).
QCoro::Task<int> gravarFormaPagamento(QString id, QString nome);
// The forma_pagamento the database holds for the order (empty when none or no such order).
QCoro::Task<QString> formaPagamentoGravada(QString id);
// Whether the order was sent (envio "E"); absent when there is no such order.
QCoro::Task<std::optional<bool>> enviado(QString id);

// Removes the product from the order; rows removed.
QCoro::Task<int> removerItem(QString id, QString codigo);
// The product's row (codigo, nome, descricao, desc1..desc4, undcons); empty when there is none.
QCoro::Task<QVariantMap> produto(QString codigo);
// situacao "X": the order stays in the database. Rows changed.
QCoro::Task<int> marcarRemovido(QString id);
// situacao becomes `situacao`. Rows changed.
QCoro::Task<int> alterarSituacao(QString id, QString situacao);
// The order with the customer's nome, cpf_cnpj and DESC01 (as ST), and CODCLI as codcli_cadastro
// (NULL when the customer is no longer in the company's data); empty when there is no such order.
QCoro::Task<QVariantMap> pedidoComCliente(QString id);

// Every department with the order's note for it (obs NULL when none).
QCoro::Task<QList<QVariantMap>> departamentos(QString id);
// Replaces the order's note for the department, in one transaction; the new row id.
QCoro::Task<qint64> gravarObs(QString id, QString texto, QString depto, QString sigla);
// Replaces the order's delivery address for the customer, in one transaction; the new row id.
QCoro::Task<qint64> gravarEndereco(QString id, QString cpfCnpj, QVariantMap endereco);
// The order's delivery address for the customer (the editor's send), or by the order alone (the
// bulk send); absent when it has none.
QCoro::Task<std::optional<QVariantMap>> endereco(QString id, QString cpfCnpj);
QCoro::Task<std::optional<QVariantMap>> enderecoDoPedido(QString id);

// Every negotiation name (rows with `nome`).
QCoro::Task<QList<QVariantMap>> negociacoes();

// The sales orders not sent yet, newest first, with the customer's nome, cpf_cnpj, DESC01 (as ST)
// and codcli_cadastro: also an order whose customer is no longer in the company's data (NULL
// customer columns), so that it is not lost from view.
QCoro::Task<QList<QVariantMap>> pendentes();
// The same order read again just before it is sent: empty when it was sent or removed meanwhile.
QCoro::Task<QVariantMap> pendente(QString id);
// The order as the send screen shows the last one sent (with the customer's nome).
QCoro::Task<QVariantMap> pedidoEnviado(QString id);

// Database thread (inside the caller's job): the same reads, for work that reads an order in one
// trip to the database thread instead of one per query.
//
// What a send writes an order's records from, read together in one read transaction.
struct Leitura {
  // The order with its customer (pedidoComCliente's row; for the bulk send pendente's, empty when
  // it is no longer a pending sale); empty when there is no such order, and nothing else is read.
  QVariantMap pedido;
  QList<QVariantMap> itens;
  std::optional<QVariantMap> endereco;
  QList<QVariantMap> departamentos;
};
// The editor's send (`editor`): the order by id, the items in `clausula` order, the address by
// order and the customer's cpf_cnpj. The bulk send: the order while a pending sale, the items by
// product name, the address by order.
Leitura lerParaEnvio(SqliteConnection& connection, const QString& id, bool editor,
                     const QString& clausula);
QVariantMap pedidoEnviado(SqliteConnection& connection, const QString& id);

}  // namespace PedidoBanco
