#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

// Everything the order document shows, already in its final text form. Built on the window's
// thread from the order and its items; the renderer only lays it out and paints it, so it can
// run on a worker thread and cannot fail on data.
struct OrcamentoConteudo {
  QString titulo;         // "ORÇAMENTO_<id>", the document's title
  QStringList cabecalho;  // "Data.: ...", "Pedido Nº.: ...", "Razão Social.: ...", "Prazo ..."
  QImage logo;            // null: the document has no logo
  // One row per item: Cód., Descrição Produto, Quantidade, Valor Unitário, Valor Total.
  QList<std::array<QString, 5>> linhas;
  QString totalItens;             // pegarTotalItens
  QString totalValor;             // pegarTotalVenda
  bool notaSubstituicao = false;  // the order's ST is "1"
  QString rodape;                 // "VENDRIX - dd/MM/yyyy HH:mm"
  QString familiaFonte;           // empty: the default font

  // The content of one order. `logotipo` is the session's logo in standard Base64: an empty
  // one gives no logo, one that does not decode is logged and skipped. Absent (with the reason
  // in `erro`) when a product code, quantity, price or the order date is there but unreadable:
  // a quote with a guessed value must not reach a customer.
  static std::optional<OrcamentoConteudo> montar(const QList<QVariantMap>& items,
                                                 const QVariantMap& pedido, const QString& prazo,
                                                 double despesasFixas, const QString& logotipo,
                                                 const QDateTime& agora, QString* erro);

  // The logo from standard Base64 (line breaks allowed); a null image when it is empty or does
  // not decode to an image, the reason then in `erro`.
  static QImage decodificarLogo(const QString& logotipo, QString* erro);
};
