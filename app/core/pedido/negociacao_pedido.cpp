#include "pedido/negociacao_pedido.h"

#include <memory>

#include "local/database_helper.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "util/decimal_reader.h"

namespace NegociacaoPedido {

namespace {

const QString kPrecosProduto = QStringLiteral(
    "select p.tbpreco,p.valor, p.custo, p.desc2 st from TABPRECO p inner join negocia n on "
    "trim(n.nome) = trim(p.tbpreco) where cast(idprod as int) = ? group by tbpreco");

QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

// A blank amount is 0, as when the item was added; one that is there but unreadable is absent.
std::optional<Decimal> valorOuZero(const QVariant& v) {
  if (DecimalReader::isBlank(v)) return Decimal();
  return DecimalReader::decimal(v);
}

}  // namespace

std::optional<Preco> precoNaTabela(const QVariantList& linhas, const QString& tabela, bool comSt) {
  for (const QVariant& l : linhas) {
    const QVariantMap row = l.toMap();
    if (texto(row.value(QStringLiteral("tbpreco"))).trimmed() != tabela.trimmed()) continue;
    const std::optional<Decimal> valor = DecimalReader::decimal(row.value(QStringLiteral("valor")));
    const std::optional<Decimal> st =
        comSt ? valorOuZero(row.value(QStringLiteral("st"))) : std::optional<Decimal>(Decimal());
    const std::optional<Decimal> custo = valorOuZero(row.value(QStringLiteral("custo")));
    if (!valor || !st || !custo) return std::nullopt;
    const Decimal preco = *valor + *st;
    if (!(preco > Decimal())) return std::nullopt;
    return Preco{preco.shortest(), custo->shortest()};
  }
  return std::nullopt;
}

Resultado alterar(SqliteConnection& c, QString de, const QString& id, QString para) {
  // The back office pads negotiation names; items carry them as the price tables write them.
  de = de.trimmed();
  para = para.trimmed();
  // Moving and pricing are one change: an item is never left under a negotiation whose table
  // did not price it.
  SqliteSavepoint sp(c, QStringLiteral("trocar_negociacao"));
  Resultado r;
  QString flag;
  {
    SqliteStatement pedido = c.prepare(QStringLiteral(
        "select p.envio, c.DESC01 from pedidos p left join clientes c on c.codcli = p.cliente "
        "where p.id = ?"));
    pedido.bindAll({id});
    if (!pedido.step()) return r;
    if (texto(pedido.value(0)) == u"E") {
      r.enviado = true;
      return r;
    }
    flag = texto(pedido.value(1));
  }
  // As the product screen prices an item: ST only for a customer whose flag is "1" (a customer
  // the company's data no longer has is priced as the editor opens it, with ST).
  const bool comSt = flag.isEmpty() || flag == u"1";

  QString filtro;
  QVariantList porItem = {id};
  if (!de.isEmpty()) {
    filtro = QStringLiteral(" AND trim(nome_negoc) = ?");
    porItem.append(de);
  }
  struct Item {
    QString codigo, nome, negociacao;
  };
  QList<Item> itens;
  {
    SqliteStatement st = c.prepare(
        QStringLiteral("select pi.cod_produto, pi.nome_negoc, p.nome from pedidos_itens pi "
                       "left join produtos p on p.codigo = pi.cod_produto where "
                       "pi.id_pedido = ?") +
        QString(filtro).replace(QStringLiteral("nome_negoc"), QStringLiteral("pi.nome_negoc")));
    st.bindAll(porItem);
    while (st.step()) {
      const QVariantMap row = st.row();
      itens.append({texto(row.value(QStringLiteral("cod_produto"))),
                    texto(row.value(QStringLiteral("nome"))),
                    texto(row.value(QStringLiteral("nome_negoc")))});
    }
  }
  QVariantList mover = {para};
  mover.append(porItem);
  c.exec(QStringLiteral("UPDATE pedidos_itens SET nome_negoc = ? WHERE id_pedido = ?") + filtro,
         mover);
  r.movidos = c.changes();
  if (r.movidos > 0) {
    for (const Item& item : itens) {
      QVariantList linhas;
      SqliteStatement precos = c.prepare(kPrecosProduto);
      precos.bindAll({item.codigo.toLongLong()});
      while (precos.step()) linhas.append(precos.row());

      if (const auto novo = precoNaTabela(linhas, para, comSt)) {
        c.exec(QStringLiteral("UPDATE pedidos_itens SET valor = ? , custo = ? WHERE id_pedido = "
                              "? and cod_produto = ?"),
               {novo->valor, novo->custo, id, item.codigo});
        continue;
      }
      const auto antigo = de.isEmpty() ? std::nullopt : precoNaTabela(linhas, de, comSt);
      if (antigo) {
        c.exec(QStringLiteral("UPDATE pedidos_itens SET valor = ? , custo = ?, nome_negoc = ? "
                              "WHERE id_pedido = ? and cod_produto = ?"),
               {antigo->valor, antigo->custo, de, id, item.codigo});
        continue;
      }
      // Neither table prices it: it stays as it was, under the negotiation that priced it.
      c.exec(QStringLiteral("UPDATE pedidos_itens SET nome_negoc = ? WHERE id_pedido = ? and "
                            "cod_produto = ?"),
             {item.negociacao, id, item.codigo});
      r.semPreco.append(item.nome.isEmpty() ? item.codigo : item.nome);
    }
  }
  sp.commit();
  return r;
}

QCoro::Task<Resultado> alterarNegociacao(QString de, QString id, QString para) {
  auto t = [de, id, para](SqliteConnection& c) { return alterar(c, de, id, para); };
  co_return co_await DatabaseHelper::instance().run(std::move(t));
}

}  // namespace NegociacaoPedido
