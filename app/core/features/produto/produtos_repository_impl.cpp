/*
 * Implements ProdutosRepository over the local database, reached through the DatabaseHelper
 * singleton, and over the company server for the stock balance. Product codes are matched to price
 * rows by their integer value, while order items and PRODUTO2 rows are matched by the code as
 * text. findAllProdutos, findNegociasByProduto and buscarNegociacaoPadrao log any std::exception
 * and replace it with a RepositoryException carrying a fixed message. The remaining database reads
 * and the item writes let failures pass to the caller unchanged.
 */
#include "features/produto/produtos_repository_impl.h"

#include <exception>
#include <optional>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "local/sql_like.h"
#include "rest_cliente/api_errors.h"
#include "util/diagnostic_log.h"

namespace {

// The product list's read: queryAllRows's statement over PRODUTOS. Read through queryTable so
// that a database that refuses the read is reported as a failure, not shown as an empty list.
QCoro::Task<RowTable> lerProdutos(QString where, QVariantList args) {
  // The 1=1 lets each caller append fragments that start with "and"; an empty fragment lists every
  // product.
  const QString sql = QStringLiteral("SELECT DISTINCT * FROM PRODUTOS WHERE 1=1 ") + where +
                      QStringLiteral(" order by nome");
  co_return co_await DatabaseHelper::instance().queryTable(sql, args);
}

// The stored "negociacao" setting; the home screen writes its default (on) at start.
bool manterNegociacao() {
  return Settings::negociacao.get();
}

// A product code as TABPRECO rows are matched to it: its integer, so that "00123" and "123"
// name the same product; absent for a code that is not a whole number.
std::optional<qlonglong> codigoNumerico(const QString& codigo) {
  bool numero = false;
  // A code of " 00123 " gives 123. "12A" or an empty code give nothing, so the callers skip their
  // query.
  const qlonglong id = codigo.trimmed().toLongLong(&numero);
  return numero ? std::optional<qlonglong>(id) : std::nullopt;
}

bool nomePresente(const Row& row) {
  const QVariant nome = row.value(QStringLiteral("nometabpadrao"));
  // A null or blank table name counts as absent, so an order item without nome_negoc, or an order
  // with no item at all, falls back to PARAMETR.
  return !nome.isNull() && !nome.toString().trimmed().isEmpty();
}

}  // namespace

QCoro::Task<RowTable> ProdutosRepositoryImpl::findAllProdutos(QString idPedido, bool isAlfa,
                                                              bool isInit, QString search,
                                                              QString filtro) {
  try {
    // The mix also ignores isAlfa, isInit and the class filter.
    if (filtro == u"M") co_return co_await DatabaseHelper::instance().obterMixProdutos(idPedido);
    QString classe;
    QVariantList classeArgs;
    // Any other filter value, such as "", adds no class condition.
    if (filtro == u"P" || filtro == u"Q" || filtro == u"N") {
      classe = QStringLiteral(" and desc3 = ?");
      classeArgs.append(filtro);
    }

    bool numero = false;
    const qlonglong codigo = search.trimmed().toLongLong(&numero);
    // Trace for "123" with class "P": first codes equal to 123 in class P, then codes containing
    // "123" in class P. If both are empty, the text falls through to the name or code search
    // below.
    if (numero && codigo >= 1) {
      // The typed number as a code: "123" finds "00123" before any code that merely contains it.
      QVariantList exatoArgs{codigo};
      exatoArgs += classeArgs;
      const QString exato = QStringLiteral("and cast(codigo as integer) = ?") + classe;
      RowTable exatos = co_await lerProdutos(exato, exatoArgs);
      if (!exatos.isEmpty()) co_return exatos;

      // The contains pattern uses the search untrimmed, unlike the integer read above.
      QVariantList contemArgs{SqlLike::contains(search)};
      contemArgs += classeArgs;
      const QString contem = QStringLiteral("and codigo like ? escape '\\'") + classe;
      RowTable contidos = co_await lerProdutos(contem, contemArgs);
      if (!contidos.isEmpty()) co_return contidos;
    }

    QString where;
    QVariantList args;
    // An empty search lists every product of the class, or every product when there is no class.
    if (!search.isEmpty()) {
      // Matched as typed: "%" and "_" are characters, not wildcards.
      if (isAlfa) {
        where = QStringLiteral("and nome like ? escape '\\'");
        args.append(isInit ? SqlLike::startsWith(search) : SqlLike::contains(search));
      } else {
        where = QStringLiteral("and codigo like ? escape '\\'");
        args.append(SqlLike::contains(search));
      }
    }
    where += classe;
    args += classeArgs;
    co_return co_await lerProdutos(where, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar produtos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar produtos"));
}

QCoro::Task<QList<Row>> ProdutosRepositoryImpl::findNegociasByProduto(QString codigo) {
  const std::optional<qlonglong> id = codigoNumerico(codigo);
  // A non-numeric code answers an empty list without querying and without the exception wrapping.
  if (!id) co_return QList<Row>{};
  try {
    // Only tables that are also negotiations (names compared trimmed), one row per table.
    const QString sql = QStringLiteral(
        "select p.tbpreco,p.valor,p.custo, p.desc2 st from TABPRECO p inner join negocia n on "
        "trim(n.nome) = trim(p.tbpreco) where cast(idprod as int) = ? group by tbpreco");
    const QVariantList args{*id};
    // Grouping by tbpreco keeps a single row per table even when the product has several price
    // rows in it.
    const RowTable rows = co_await DatabaseHelper::instance().queryTable(sql, args);
    co_return rows.toRows();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar prazos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar prazos"));
}

QCoro::Task<Row> ProdutosRepositoryImpl::buscarPrecoProduto(QString codigo, QString tabela) {
  const std::optional<qlonglong> id = codigoNumerico(codigo);
  if (!id) co_return Row{};
  // Unlike the join above, the table name is compared exactly, not trimmed. Failures of
  // queryFirstSelect reach the caller.
  const QString sql =
      QStringLiteral("select * FROM TABPRECO WHERE cast(idprod as int) = ? and tbpreco = ?");
  const QVariantList args{*id, tabela};
  co_return co_await DatabaseHelper::instance().queryFirstSelect(sql, args);
}

QCoro::Task<Row> ProdutosRepositoryImpl::buscarNegociacaoPadrao(QString idPedido,
                                                                QString idProduto) {
  try {
    DatabaseHelper& db = DatabaseHelper::instance();
    // With the setting off, the order's items are not consulted at all.
    if (manterNegociacao()) {
      QString sql = QStringLiteral(
          "select nome_negoc as nometabpadrao , dt_lan FROM pedidos_itens WHERE id_pedido = ? ");
      QVariantList args{idPedido};
      // Without a product, the latest item of any product in the order decides.
      if (!idProduto.isEmpty()) {
        sql += QStringLiteral(" and cod_produto =  ? ");
        args.append(idProduto);
      }
      // dt_lan holds the minute only: among items of the same minute the one added last wins.
      sql += QStringLiteral(" ORDER BY dt_lan DESC, rowid DESC");
      const Row ultimo = co_await db.queryFirstSelect(sql, args);
      if (nomePresente(ultimo)) co_return ultimo;
    }
    const QString padrao = QStringLiteral("select nometabpadrao FROM PARAMETR");
    // The first PARAMETR row is answered as it is, even when its nometabpadrao is blank.
    co_return co_await db.queryFirstSelect(padrao);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar prazos"), QString::fromUtf8(e.what()));
  }
  throw RepositoryException(QStringLiteral("Erro ao buscar prazos"));
}

QCoro::Task<QJsonObject> ProdutosRepositoryImpl::buscarSaldoProduto(QString codigo) {
  // Without a client no request is made: the failure is logged and reported with the transport
  // message of the stock endpoint.
  if (!api_) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar saldo"), QStringLiteral("sem cliente"));
    throw RepositoryException(ApiErrors::mensagemTransporte(ApiEndpoint::saldoEstoque));
  }
  // (built apart: g++ 12 rejects a braced list inside a co_await expression)
  QueryItems query;
  // ie carries the company id and codpro the product code exactly as given.
  query.append({QStringLiteral("ie"), Util::idEmpresa()});
  query.append({QStringLiteral("codpro"), codigo});
  auto api = api_;  // the request may outlive the screen
  const ApiResponse response = co_await api->get(QStringLiteral("get_estoque.php"), query);
  co_return ApiErrors::objeto(ApiEndpoint::saldoEstoque, response);
}

QCoro::Task<QString> ProdutosRepositoryImpl::buscarAlertaEstoque(QString codigo) {
  const QString sql = QStringLiteral("select valor2 FROM PRODUTO2 WHERE valor1 = ?");
  const QVariantList args{codigo};
  // valor1 is compared to the code as text, so "00123" does not find a row stored as "123". No row
  // answers an empty string.
  const Row row = co_await DatabaseHelper::instance().queryFirstSelect(sql, args);
  co_return row.value(QStringLiteral("valor2")).toString();
}

QCoro::Task<int> ProdutosRepositoryImpl::alterarItemPedido(QString idPedido, QString codigo,
                                                           QString qtde, QString valor,
                                                           QString custo, QString tabela) {
  const QString sql = QStringLiteral(
      "UPDATE pedidos_itens SET  qtde = ? , valor = ? , custo\t= ? , nome_negoc = ? WHERE "
      "id_pedido = ? AND cod_produto = ?");
  // The values follow the placeholders: the four new fields first, then order and product. Every
  // item matching that order and product is changed.
  const QVariantList args{qtde, valor, custo, tabela, idPedido, codigo};
  co_return co_await DatabaseHelper::instance().updateQuery(sql, args);
}

QCoro::Task<void> ProdutosRepositoryImpl::inserirItemPedido(QString idPedido, QString dtLan,
                                                            QString codigo, QString qtde,
                                                            QString valor, QString custo,
                                                            QString tabela) {
  QList<QVariantList> rows;
  // The values are positional, so their order must follow the pedidos_itens layout that
  // insertTable writes. The sixth value is always an empty string.
  rows.append(QVariantList{idPedido, dtLan, codigo, qtde, valor, QString(), custo, tabela});
  const QString itens = QStringLiteral("pedidos_itens");
  co_await DatabaseHelper::instance().insertTable(itens, rows);
}
