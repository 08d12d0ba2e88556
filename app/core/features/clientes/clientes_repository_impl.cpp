#include "features/clientes/clientes_repository_impl.h"

#include <exception>
#include <stdexcept>

#include "exceptions/repository_exception.h"
#include "local/sql_like.h"
#include "util/clock.h"
#include "util/diagnostic_log.h"

namespace {

// queryAllRows's statement shape. Read through queryTable, which reports a failing statement
// instead of answering an empty list: a database that cannot be read must not look like a
// representative without customers.
QString selectDistinct(const QString& columns, const QString& table, const QString& where) {
  return QStringLiteral("SELECT DISTINCT ") + columns + QStringLiteral(" FROM ") + table +
         QStringLiteral(" WHERE 1=1 ") + where + u' ';
}

}  // namespace

QCoro::Task<RowTable> ClientesRepositoryImpl::findAllClientes(QString search) {
  QString where;
  QVariantList args;
  if (!search.isEmpty()) {
    // The typed text is only ever a bound value, and is matched as typed.
    where = QStringLiteral(
        "and (CODCLI like ? escape '\\' or nome like ? escape '\\' or cpf_cnpj like ? "
        "escape '\\')");
    const QString padrao = SqlLike::contains(search);
    args = {padrao, padrao, padrao};
  }
  const QString sql = selectDistinct(QStringLiteral("*"), QStringLiteral("clientes"), where);
  try {
    co_return co_await DatabaseHelper::instance().queryTable(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar clientes"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar clientes"));
}

QCoro::Task<QList<Row>> ClientesRepositoryImpl::findTitulosClienteByCnpj(QString cnpj) {
  // A customer without a document has no receivables of its own; reading the table without a
  // restriction would hand it every other customer's.
  if (cnpj.isEmpty()) co_return QList<Row>{};
  const QString sql = selectDistinct(
      QStringLiteral("t.CNPJ, t.PEDIDO, t.MODVENDA, t.PARCELA, t.VENCIMENTO,  t.EMISSAO, t.TOTAL, "
                     "t.VENDEDOR, t.DESC"),
      QStringLiteral("titulos t"), QStringLiteral("and t.CNPJ = ?"));
  const QVariantList args{cnpj};
  try {
    const RowTable rows = co_await DatabaseHelper::instance().queryTable(sql, args);
    co_return rows.toRows();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar titulos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar titulos"));
}

QCoro::Task<Row> ClientesRepositoryImpl::criarPedido(QVariant codcli) {
  DatabaseHelper& db = DatabaseHelper::instance();
  const QString id = db.gerarIdLocal();
  const QString tabela = QStringLiteral("select codtab from PARAMETR");
  const Row parametros = co_await db.queryFirstSelect(tabela);
  const QVariant codtab = parametros.value(QStringLiteral("codtab"));
  if (codtab.typeId() != QMetaType::QString)
    throw std::runtime_error("nenhuma tabela de preço padrão em PARAMETR");

  const QVariantMap pedido{
      {QStringLiteral("id"), id},
      {QStringLiteral("cliente"), codcli},
      {QStringLiteral("datapedido"),
       Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))},
      {QStringLiteral("envio"), QStringLiteral("A")},
      {QStringLiteral("forma_pagamento"), QString()},
      {QStringLiteral("codtabela"), codtab.toString()},
      {QStringLiteral("situacao"), QStringLiteral("P")},
  };
  const QString tabelaPedidos = QStringLiteral("pedidos");
  const qint64 linha = co_await db.insert(tabelaPedidos, pedido);
  if (linha <= 0) throw std::runtime_error("o pedido não foi gravado");

  const QString leitura = QStringLiteral(
      "select p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p inner join clientes c on "
      "c.codcli = p.cliente where p.id= ? order by datapedido desc");
  const QVariantList argumentos{id};
  const Row lido = co_await db.queryFirstSelect(leitura, argumentos);
  if (lido.isEmpty()) {
    // The customer's row is not in the table (or has no code): an order nobody can list or
    // open must not stay behind.
    const QString condicao = QStringLiteral("id = ?");
    co_await db.deleteCustom(tabelaPedidos, condicao, argumentos);
    throw std::runtime_error("o pedido gravado não foi encontrado com o cliente");
  }
  co_return lido;
}
