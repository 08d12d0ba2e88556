/*
 * Reads and writes an order's rows through the DatabaseHelper singleton: the order with its
 * customer, its items, its notes per department, its delivery address and its payment term. Most
 * functions are coroutines handing one SQL statement to queryRows, queryFirstSelect, updateQuery
 * or deleteCustom. Writes that replace a row (notes, address) run as a lambda under one savepoint
 * on the connection the helper supplies. lerParaEnvio and the connection overload of pedidoEnviado
 * run directly on a given connection with the same query texts, so both paths see the same
 * columns.
 */
#include "pedido/pedido_banco.h"


#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "pedido/valor_item.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"

namespace PedidoBanco {

namespace {

// The order with its customer. A left join: an order whose customer a later import removed is
// still an order of this machine (its customer columns are NULL).
const QString kComCliente = QStringLiteral(
    "select distinct p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST, c.CODCLI AS codcli_cadastro from "
    "pedidos p "
    "left join clientes c on c.codcli = p.cliente");

// Ends after the where clause so that an ordering clause can be appended. Product columns are NULL
// for items whose product is no longer in produtos.
const QString kItens = QStringLiteral(
    "select distinct pi.*, p.nome, p.codigo, p.desc2 emb  from pedidos_itens pi left join "
    "produtos p on p.codigo = pi.cod_produto where id_pedido = ? ");

DatabaseHelper& db() {
  return DatabaseHelper::instance();
}

QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

// Absent when there are no rows or the first row has no "cep" column; any later rows are ignored.
std::optional<QVariantMap> primeiraComCep(const QList<Row>& rows) {
  if (!rows.isEmpty() && rows.first().contains(QStringLiteral("cep"))) return rows.first();
  return std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> primeiraComCep(QString sql, QVariantList args) {
  co_return primeiraComCep(co_await db().queryRows(sql, args));
}

// Runs on the connection it is given and collects every row, for use inside a transaction that is
// already open.
QList<Row> linhas(SqliteConnection& c, const QString& sql, const QVariantList& args) {
  SqliteStatement st = c.prepare(sql);
  st.bindAll(args);
  QList<Row> rows;
  while (st.step()) rows.append(st.row());
  return rows;
}

const QString kEnderecoPorCliente =
    QStringLiteral("select * FROM EPPPEDIDO WHERE id_pedido = ?  AND id_cliente = ? ");
const QString kEnderecoDoPedido = QStringLiteral("select * FROM EPPPEDIDO WHERE id_pedido = ?");
// Lists every department, each with this order's note or a NULL obs; the order id is bound in the
// join, not in a where clause.
const QString kDepartamentos = QStringLiteral(
    "SELECT DISTINCT D.*, O.obs FROM DEPTO D LEFT JOIN OBSPEDIDO O on O.nome = D.nome and "
    "O.id_pedido = ? ");
// Only orders with situacao V and envio A match, so orders that are sent or in another state come
// back empty.
const QString kPendente =
    kComCliente + QStringLiteral(" WHERE situacao = 'V' and envio = 'A' and p.id = ?");
const QString kPorId = kComCliente + QStringLiteral(" where p.id= ? order by datapedido desc");
// Carries the customer's name but none of kComCliente's cpf_cnpj, ST or codcli_cadastro columns.
const QString kEnviado = QStringLiteral(
    "select p.*,c.nome from pedidos p left join clientes c on c.codcli = p.cliente where p.id= ? "
    "order by datapedido desc");
const QString kPorNome = QStringLiteral("order by p.nome asc");

}  // namespace

// Any other text, empty included, orders by dt_lan ascending.
QString clausulaOrdenacao(const QString& opcao) {
  if (opcao == u"Descrição ASC") return QStringLiteral("order by p.nome asc");
  if (opcao == u"Descrição DESC") return QStringLiteral("order by p.nome desc");
  // Codes are digits kept as text: ordered by their number, so that 2 comes before 10.
  if (opcao == u"Código ASC") return QStringLiteral("order by cast(p.codigo as integer) asc");
  if (opcao == u"Código DESC") return QStringLiteral("order by cast(p.codigo as integer) desc");
  return QStringLiteral("order by dt_lan asc");
}

// clausula is appended to the SQL as text, not bound, so it has to be an ordering clause such as
// those clausulaOrdenacao returns.
QCoro::Task<QList<QVariantMap>> itens(QString id, QString clausula) {
  const QString sql = kItens + clausula;
  const QVariantList args = {id};
  co_return co_await db().queryRows(sql, args);
}

QCoro::Task<QList<QVariantMap>> itensPorNome(QString id) {
  co_return co_await itens(id, kPorNome);
}

std::optional<Decimal> somaItens(const QList<QVariantMap>& itens) {
  return ValorItem::soma(itens);
}

QCoro::Task<QList<QVariantMap>> prazosElegiveis(QString id, Decimal total) {
  // A term is offered once the total reaches its minimum, and never when a negotiation of any
  // item rules it out. The minimum is read here, with the amounts' reader: "1.500,00" is 1500.
  const QString sql = QStringLiteral(
      "select distinct * from prazos where nome not in ( select distinct pag from negprazo "
      "inner join pedidos_itens on neg = nome_negoc where id_pedido = ? and pag is not null )");
  const QVariantList args = {id};
  const QList<Row> todos = co_await db().queryRows(sql, args);
  // Total 1500.00 is 150000 cents; a minimum "1.500,00" is also 150000, so that term is offered. A
  // blank minimum counts as 0 and is always offered.
  const std::optional<qint64> centavos = total.cents();
  QList<QVariantMap> out;
  for (const Row& p : todos) {
    const QVariant bruto = p.value(QStringLiteral("vlrmin"));
    const std::optional<Decimal> minimo = DecimalReader::isBlank(bruto)
                                              ? std::optional<Decimal>(Decimal())
                                              : DecimalReader::decimal(bruto);
    const std::optional<qint64> minimoCentavos = minimo ? minimo->cents() : std::nullopt;
    // When the total itself has no cents value, every term is logged and skipped and the list
    // comes back empty.
    if (!minimoCentavos || !centavos) {
      DiagnosticLog::line(
          QStringLiteral("Valor mínimo da forma de pagamento ilegível"),
          texto(p.value(QStringLiteral("nome"))) + QStringLiteral(": ") + texto(bruto));
      continue;
    }
    if (*minimoCentavos <= *centavos) out.append(p);
  }
  co_return out;
}

QCoro::Task<int> gravarFormaPagamento(QString id, QString nome) {
  // A sent order ('E') keeps its term; a NULL envio counts as not sent through coalesce.
  const QString sql = QStringLiteral(
      "UPDATE pedidos SET forma_pagamento = ? WHERE id = ? AND coalesce(envio, '') <> 'E'");
  const QVariantList args = {nome, id};
  co_return co_await db().updateQuery(sql, args);
}

QCoro::Task<QString> formaPagamentoGravada(QString id) {
  const QString sql = QStringLiteral("select forma_pagamento from pedidos where id = ?");
  const QVariantList args = {id};
  const QList<Row> rows = co_await db().queryRows(sql, args);
  // An empty string both when there is no such order and when its term is NULL.
  co_return rows.isEmpty() ? QString()
                           : texto(rows.first().value(QStringLiteral("forma_pagamento")));
}

QCoro::Task<std::optional<bool>> enviado(QString id) {
  const QString sql = QStringLiteral("select envio from pedidos where id = ?");
  const QVariantList args = {id};
  const QList<Row> rows = co_await db().queryRows(sql, args);
  // Absent for an unknown order; true only for envio exactly "E".
  if (rows.isEmpty()) co_return std::nullopt;
  co_return texto(rows.first().value(QStringLiteral("envio"))) == u"E";
}

QCoro::Task<int> removerItem(QString id, QString codigo) {
  const QVariantList args = {id, codigo};
  // Deletes every row of that product in the order, not just one.
  co_return co_await db().deleteCustom(QStringLiteral("pedidos_itens"),
                                       QStringLiteral("id_pedido = ? AND cod_produto = ?"), args);
}

QCoro::Task<QVariantMap> produto(QString codigo) {
  const QString sql = QStringLiteral(
      "select `codigo`,`nome`,`descricao`,`desc1`,  desc2,`desc3`,`desc4`,`undcons` from "
      "PRODUTOS where codigo = ?");
  const QVariantList args = {codigo};
  co_return co_await db().queryFirstSelect(sql, args);
}

// Sets the situation to "X" and deletes nothing.
QCoro::Task<int> marcarRemovido(QString id) {
  const QVariantList args = {QStringLiteral("X"), id};
  co_return co_await db().updateQuery(
      QStringLiteral("UPDATE pedidos SET  situacao = ? WHERE id = ? "), args);
}

QCoro::Task<int> alterarSituacao(QString id, QString situacao) {
  const QVariantList args = {situacao, id};
  co_return co_await db().updateQuery(
      QStringLiteral("UPDATE pedidos SET situacao = ? WHERE id = ?"), args);
}

QCoro::Task<QVariantMap> pedidoComCliente(QString id) {
  const QVariantList args = {id};
  co_return co_await db().queryFirstSelect(kPorId, args);
}

QCoro::Task<QList<QVariantMap>> departamentos(QString id) {
  const QVariantList args = {id};
  co_return co_await db().queryRows(kDepartamentos, args);
}

QCoro::Task<qint64> gravarObs(QString id, QString textoObs, QString depto, QString sigla) {
  // The old note goes only together with the new one's arrival.
  auto t = [id, textoObs, depto, sigla](SqliteConnection& c) {
    SqliteSavepoint sp(c, QStringLiteral("inserir_obs"));
    // The delete is keyed on order and department, so each department keeps at most one note per
    // order once this commits.
    c.exec(QStringLiteral("DELETE FROM OBSPEDIDO WHERE id_pedido = ? AND nome = ?"), {id, depto});
    c.exec(
        QStringLiteral("INSERT INTO OBSPEDIDO (id_pedido, obs, sigla, nome) VALUES (?, ?, ?, ?)"),
        {id, textoObs, sigla, depto});
    const qint64 rowid = c.lastInsertRowId();
    sp.commit();
    return rowid;
  };
  co_return co_await db().run(std::move(t));
}

QCoro::Task<qint64> gravarEndereco(QString id, QString cpfCnpj, QVariantMap endereco) {
  // These two entries replace any same-named keys the caller put in the map.
  endereco.insert(QStringLiteral("id_pedido"), id);
  endereco.insert(QStringLiteral("id_cliente"), cpfCnpj);
  // The column list is read before the work is queued, not on the database thread.
  const QStringList colunas = DatabaseHelper::colunas(QStringLiteral("EPPPEDIDO"));
  // The old address goes only together with the new one's arrival.
  auto t = [id, cpfCnpj, endereco, colunas](SqliteConnection& c) {
    SqliteSavepoint sp(c, QStringLiteral("salvar_epp"));
    c.exec(QStringLiteral("DELETE FROM EPPPEDIDO WHERE id_pedido = ? AND id_cliente = ?"),
           {id, cpfCnpj});
    QStringList cols, marcas;
    QVariantList valores;
    // Only keys that are EPPPEDIDO columns are inserted, in the table's column order; other keys
    // in the map are dropped.
    for (const QString& col : colunas) {
      if (!endereco.contains(col)) continue;
      cols.append(col);
      marcas.append(QStringLiteral("?"));
      valores.append(endereco.value(col));
    }
    c.exec(QStringLiteral("INSERT INTO EPPPEDIDO (") + cols.join(u',') +
               QStringLiteral(") VALUES (") + marcas.join(u',') + u')',
           valores);
    const qint64 rowid = c.lastInsertRowId();
    sp.commit();
    return rowid;
  };
  co_return co_await db().run(std::move(t));
}

QCoro::Task<std::optional<QVariantMap>> endereco(QString id, QString cpfCnpj) {
  const QVariantList args = {id, cpfCnpj};
  // The address recorded for this customer's document; enderecoDoPedido takes the first address of
  // the order, whatever customer it names.
  co_return co_await primeiraComCep(kEnderecoPorCliente, args);
}

QCoro::Task<std::optional<QVariantMap>> enderecoDoPedido(QString id) {
  const QVariantList args = {id};
  co_return co_await primeiraComCep(kEnderecoDoPedido, args);
}

QCoro::Task<QList<QVariantMap>> negociacoes() {
  // Distinct names; the bare 1=1 filter adds nothing.
  const QString sql = QStringLiteral("SELECT DISTINCT nome FROM NEGOCIA WHERE 1=1  ");
  const QVariantList semArgs;
  co_return co_await db().queryRows(sql, semArgs);
}

QCoro::Task<QList<QVariantMap>> pendentes() {
  const QString sql =
      kComCliente +
      QStringLiteral(" WHERE situacao = 'V' and envio = 'A' order by datapedido desc");
  const QVariantList semArgs;
  co_return co_await db().queryRows(sql, semArgs);
}

QCoro::Task<QVariantMap> pendente(QString id) {
  const QVariantList args = {id};
  co_return co_await db().queryFirstSelect(kPendente, args);
}

QCoro::Task<QVariantMap> pedidoEnviado(QString id) {
  const QVariantList args = {id};
  co_return co_await db().queryFirstSelect(kEnviado, args);
}

// With editor, any order by id with the caller's ordering and the address keyed to the customer's
// cpf_cnpj. Otherwise only a pending order (V/A), items ordered by name, and the order's first
// address. When no order matches, an empty Leitura returns before commit.
Leitura lerParaEnvio(SqliteConnection& c, const QString& id, bool editor, const QString& clausula) {
  // One read transaction: the order, its items, notes and address as of one moment.
  SqliteSavepoint sp(c, QStringLiteral("ler_para_envio"));
  Leitura l;
  const QList<Row> pedido = linhas(c, editor ? kPorId : kPendente, {id});
  if (pedido.isEmpty()) return l;
  l.pedido = pedido.first();
  l.itens = linhas(c, kItens + (editor ? clausula : kPorNome), {id});
  l.endereco = editor
                   ? primeiraComCep(linhas(c, kEnderecoPorCliente,
                                           {id, texto(l.pedido.value(QStringLiteral("cpf_cnpj")))}))
                   : primeiraComCep(linhas(c, kEnderecoDoPedido, {id}));
  l.departamentos = linhas(c, kDepartamentos, {id});
  sp.commit();
  return l;
}

QVariantMap pedidoEnviado(SqliteConnection& c, const QString& id) {
  // An empty map when no order has that id.
  const QList<Row> rows = linhas(c, kEnviado, {id});
  return rows.isEmpty() ? QVariantMap() : rows.first();
}

}  // namespace PedidoBanco
