#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// Order rows (a pedidos row with the customer's nome) as the cards of the order screens show
// them. Rows are drawn on demand by PedidoCardDelegate.
class PedidoListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    NumeroRole = Qt::UserRole + 1,  // "Pedido\n" + id
    TituloRole,                     // "Cliente: " + nome (see ClienteAusenteRole)
    SubtituloRole,                  // "Proposta em Aberto" or "Pedido em Venda"
    DataRole,                       // datapedido as "dd/MM/yyyy\nHH:mm"
    FitaRole,                       // "Em Aberto" or "Enviado"
    EnviadoRole,                    // envio is not "A"
    // The row has no customer (nome NULL: a later import removed it). The title is then the
    // stored customer code with a notice that the company's data no longer holds it.
    ClienteAusenteRole,
  };

  explicit PedidoListModel(QObject* parent = nullptr);

  void setPedidos(const QList<QVariantMap>& pedidos);
  const QList<QVariantMap>& pedidos() const { return pedidos_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // "2024-01-31 23:59:59.123456" -> "31/01/2024\n23:59"; the text itself when it is no date.
  static QString dataCard(const QString& datapedido);

 private:
  QList<QVariantMap> pedidos_;
};
