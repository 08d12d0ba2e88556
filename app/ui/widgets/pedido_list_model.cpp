/*
 * Holds order rows as maps from column name to value and turns each row into the texts and flags
 * of one card, one role at a time. setPedidos swaps the whole list inside a model reset, so every
 * attached view reads all rows again. data builds each role on demand from the row's id, nome,
 * cliente, situacao, datapedido and envio columns; nothing is cached.
 */
#include "widgets/pedido_list_model.h"

#include <QDateTime>
#include <QRegularExpression>

PedidoListModel::PedidoListModel(QObject* parent) : QAbstractListModel(parent) {}

void PedidoListModel::setPedidos(const QList<QVariantMap>& pedidos) {
  beginResetModel();
  pedidos_ = pedidos;
  endResetModel();
}

int PedidoListModel::rowCount(const QModelIndex& parent) const {
  // A flat list model: only the invisible root has children, so any valid parent reports zero
  // rows.
  return parent.isValid() ? 0 : int(pedidos_.size());
}

QString PedidoListModel::dataCard(const QString& datapedido) {
  // Static, so the pattern is compiled once and shared by every call; only the date and
  // hour:minute at the start are read, and seconds or fractions after them are ignored.
  static const QRegularExpression re(
      QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})"));
  const auto m = re.match(datapedido);
  if (!m.hasMatch()) return datapedido;
  const QDateTime dt(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                     QTime(m.captured(4).toInt(), m.captured(5).toInt()));
  // The pattern also accepts impossible dates such as 2024-02-30 10:00; QDate is then invalid, and
  // the raw text is shown as it is.
  if (!dt.isValid()) return datapedido;
  return dt.toString(QStringLiteral("dd/MM/yyyy\nHH:mm"));
}

QVariant PedidoListModel::data(const QModelIndex& index, int role) const {
  // A row past the end of the list (for example, a stale index after a reset) yields an empty
  // QVariant.
  if (!index.isValid() || index.row() >= pedidos_.size()) return {};
  const QVariantMap& p = pedidos_.at(index.row());
  const auto texto = [&p](const char* coluna) { return p.value(QLatin1String(coluna)).toString(); };
  // A missing or null nome column marks the customer as absent; TituloRole and ClienteAusenteRole
  // both read this one flag.
  const bool semCliente = p.value(QStringLiteral("nome")).isNull();
  switch (role) {
    case Qt::DisplayRole:
    case NumeroRole:
      // DisplayRole shares NumeroRole's text, so a plain view without the card delegate still
      // shows the order number.
      return QStringLiteral("Pedido\n") + texto("id");
    case TituloRole:
      if (semCliente)
        return QStringLiteral("Cliente: ") + texto("cliente") +
               QStringLiteral(" (não consta mais nos dados da empresa)");
      return QStringLiteral("Cliente: ") + texto("nome");
    case ClienteAusenteRole:
      return semCliente;
    case SubtituloRole:
      // Any situacao other than "P", including a missing column, reads as a sale.
      return texto("situacao") == u"P" ? QStringLiteral("Proposta em Aberto")
                                       : QStringLiteral("Pedido em Venda");
    case DataRole:
      return dataCard(texto("datapedido"));
    case FitaRole:
      // FitaRole and EnviadoRole use the same test, so the ribbon's text and its colour cannot
      // disagree; a missing envio counts as sent.
      return texto("envio") == u"A" ? QStringLiteral("Em Aberto") : QStringLiteral("Enviado");
    case EnviadoRole:
      return texto("envio") != u"A";
    default:
      return {};
  }
}
