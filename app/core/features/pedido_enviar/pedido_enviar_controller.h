#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "features/pedido_enviar/pedido_enviar_state.h"
#include "pedido/pedido_envio_service.h"
#include "repositories/pedido/pedido_repository.h"
#include "state/controller.h"

// The send screen's controller: lists the sales orders not yet sent and sends them all, one
// after the other: credit check, number, records, post, and the order marked as sent when the
// server accepts it.
class PedidoEnviarController : public Controller<PedidoEnviarState> {
  Q_OBJECT
 public:
  explicit PedidoEnviarController(std::shared_ptr<PedidoRepository> repository,
                                  QObject* parent = nullptr);

  // How a send ended.
  struct ResultadoEnvio {
    enum class Tipo {
      enviados,     // the numbers the server accepted, in order (possibly none)
      mensagem,     // stopped with a message for an information banner (credit, numbering)
      nenhum,       // stopped by a failure; the state carries its message as `error`
      emAndamento,  // another send was running: nothing was done
    };
    Tipo tipo = Tipo::nenhum;
    QStringList numeros;
    QString mensagem;
  };

  // Publishes `loading`, then, 100 ms later, `loaded` with the pending sales orders.
  QCoro::Task<void> buscarPedidos();
  // Sends the orders of the current list, in order. A second call while one runs does nothing
  // (answers `emAndamento` and publishes nothing).
  QCoro::Task<ResultadoEnvio> enviarPedidos();

  QCoro::Task<bool> validarSaldoCompra(QString id);
  // New number from the range or the override, recorded in the outbox as numbered for sending;
  // on failure the error "Falha ao buscar a faixa".
  QCoro::Task<std::optional<QString>> atualizarFaixa(QString id);
  // The order's items by product name; absent when they cannot be read.
  QCoro::Task<std::optional<QList<QVariantMap>>> buscarItemsPedido(QString numero);
  // Every department with the order's note for it; absent when they cannot be read.
  QCoro::Task<std::optional<QList<QVariantMap>>> buscarDepto(QString numero);
  // The order's delivery address: the row, none (an order without address), or a failure
  // (published as `error` "Falha ao buscar EPP do pedido"; thrown as RepositoryException).
  QCoro::Task<std::optional<QVariantMap>> buscarEPP(QString numero);
  // Marks the order as sent (and out of the outbox's record, together); the re-read row.
  QCoro::Task<std::optional<QVariantMap>> confirmarEnvioPedido(QString numero);

  // "Pedidos Enviados!\n[1501, 1502]".
  static QString textoEnviados(const QStringList& numeros);
  bool enviando() const { return enviando_; }

 signals:
  // The progress dialog's text ("Montando o Pedido 1501", "Enviando o Pedido 1501").
  void progresso(const QString& texto);
  void progressoFechado();

 private:
  void publicar(PedidoEnviarStatus status);
  void publicarErro(const QString& mensagem);
  QCoro::Task<QList<QVariantMap>> consultar(QString sql, QVariantList args);

  std::shared_ptr<PedidoRepository> repository_;
  PedidoEnvioService envio_;
  bool enviando_ = false;
};
