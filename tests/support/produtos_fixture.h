#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantList>

#include "local/database_helper.h"

// A small catalogue for the product screens: codes that equal, contain or miss a typed number,
// names that begin with or merely contain a text, the three highlight classes, a multiple of 12,
// a minimum of 10, tax substitution, a zero stock, a zero price and a purchasing alert.
namespace ProdutosFixture {

// codigo, nome, descricao (price 7 + kind + 6 digits at the end), desc1, desc2 (multiple),
// desc3 (class), desc4 (per package), undcons (reference).
inline QList<QVariantList> produtos() {
  return {
      {"00123", "ARROZ TIPO 1 5KG", "ARROZ TIPO 1 0012,50E000030", "G", "1", "", "6", "REF-A"},
      {"1234", "FEIJAO CARIOCA 1KG", "FEIJAO 0008,90E000010", "G", "12", "P", "12", ""},
      {"5123", "CAFE TORRADO 500G", "CAFE 0015,00E000000", "B", "6", "N", "10", "REF-C"},
      {"77", "CAFE 555 PREMIUM", "CAFE 0000,00D000005", "B", "1", "Q", "1", ""},
      {"88", "ACUCAR CAFEZINHO 1KG", "ACUCAR 0004,50E000100", "G", "1", "P", "10", ""},
      {"99", "D'AVILA BISCOITO", "BISCOITO 0003,20E000050", "B", "1", "", "20", ""},
  };
}

// idprod, tbpreco, valor, desc1 (minimum), custo, desc2 (ST), desc3, desc4.
inline QList<QVariantList> tabelas() {
  return {
      {"00123", "TAB01", "10.00", "0", "6.2", "1,50", "", ""},
      {"00123", "ATACADO", "9,50", "10", "5.9", "0.00", "", ""},
      {"00123", "OUTRA", "8.00", "0", "5", "0", "", ""},  // not a negotiation
      {"1234", "TAB01", "12.35", "0", "7", "0.10", "", ""},
      {"88", "TAB01", "4.50", "0", "3", "0", "", ""},
      {"88", "ATACADO", "4.20", "0", "3", "0", "", ""},
      {"99", "TAB01", "3.20", "0", "2", "0", "", ""},
  };
}

inline QCoro::Task<void> preencher(QString nometabpadrao = QStringLiteral("PADRAO")) {
  DatabaseHelper& db = DatabaseHelper::instance();
  // (named locals: g++ 12 mishandles temporaries inside a co_await expression)
  const QString produtosTabela = QStringLiteral("PRODUTOS");
  const QList<QVariantList> linhasProdutos = produtos();
  co_await db.insertTable(produtosTabela, linhasProdutos);
  const QString precos = QStringLiteral("TABPRECO");
  const QList<QVariantList> linhasPrecos = tabelas();
  co_await db.insertTable(precos, linhasPrecos);
  QList<QVariantList> negocia;
  // Padded as the back office writes them: compared trimmed.
  negocia.append(QVariantList{"TAB01", "", "", "", ""});
  negocia.append(QVariantList{"ATACADO   ", "", "", "", ""});
  const QString negociaTabela = QStringLiteral("NEGOCIA");
  co_await db.insertTable(negociaTabela, negocia);
  QList<QVariantList> alertas;
  alertas.append(QVariantList{"5123", "C", "", "", ""});
  alertas.append(QVariantList{"00123", "Z", "", "", ""});
  const QString produto2 = QStringLiteral("PRODUTO2");
  co_await db.insertTable(produto2, alertas);
  const QStringList colunas{QStringLiteral("nometabpadrao")};
  QList<QVariantList> parametr;
  parametr.append(QVariantList{nometabpadrao});
  const QString parametrTabela = QStringLiteral("PARAMETR");
  co_await db.insertTable(parametrTabela, parametr, colunas);
}

// One item of an order: id_pedido, dt_lan, cod_produto, qtde, valor, obs, custo, nome_negoc.
inline QCoro::Task<void> item(QString pedido, QString dtLan, QString codigo,
                              QString negociacao = QStringLiteral("TAB01"),
                              QString qtde = QStringLiteral("1")) {
  QList<QVariantList> rows;
  rows.append(QVariantList{pedido, dtLan, codigo, qtde, "1.0", "", "1.0", negociacao});
  const QString tabela = QStringLiteral("pedidos_itens");
  co_await DatabaseHelper::instance().insertTable(tabela, rows);
}

// The product row as the list hands it to the detail.
inline QVariantMap produto(const QString& codigo) {
  static const QStringList colunas{"codigo", "nome",  "descricao", "desc1",
                                   "desc2",  "desc3", "desc4",     "undcons"};
  for (const QVariantList& p : produtos()) {
    if (p.first().toString() != codigo) continue;
    QVariantMap row;
    for (int i = 0; i < colunas.size(); ++i) row.insert(colunas.at(i), p.at(i));
    return row;
  }
  return {};
}

}  // namespace ProdutosFixture
