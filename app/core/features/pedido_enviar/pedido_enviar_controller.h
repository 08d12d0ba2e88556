#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "features/pedido/pedido_repository.h"
#include "features/pedido_enviar/pedido_enviar_state.h"
#include "pedido/envio_pedido.h"
#include "state/controller.h"

// The send screen's controller: lists the sales orders not yet sent and sends them all, one
// after the other, each through the one send of an order (pedido/envio_pedido.h).
class PedidoEnviarController : public Controller<PedidoEnviarState> {
  Q_OBJECT
 public:
  explicit PedidoEnviarController(std::shared_ptr<PedidoRepository> repository,
                                  QObject* parent = nullptr);

  // How a send ended.
  struct ResultadoEnvio {
    enum class Tipo {
      enviados,     // went through the list: the numbers the server accepted, in order
      mensagem,     // stopped with a message for an information banner (credit, numbering)
      nenhum,       // stopped by a failure; the state carries its message as `error`
      emAndamento,  // another send was running: nothing was done
    };
    Tipo tipo = Tipo::nenhum;
    QStringList numeros;
    QString mensagem;
    // The orders of the list that were not sent and why (their data, a customer no longer in the
    // company's data, the server's refusal, a server that has one but could not be marked here).
    QStringList naoEnviados;
  };

  // Publishes `loading`, then, 100 ms later, `loaded` with the pending sales orders (also those
  // whose customer is no longer in the company's data).
  QCoro::Task<void> buscarPedidos();
  // Sends the orders of the current list, in order. A second call while one runs does nothing
  // (answers `emAndamento` and publishes nothing).
  QCoro::Task<ResultadoEnvio> enviarPedidos();

  // "Pedidos Enviados!\n[1501, 1502]".
  static QString textoEnviados(const QStringList& numeros);
  // The error banner of a send in which no order of the list went.
  static QString textoNenhumEnviado(qsizetype naoEnviados);
  // The banner at the end of a send (the orders that did not go are listed apart, in full:
  // `naoEnviados`).
  struct Aviso {
    enum class Tipo { sucesso, informacao, erro, nenhum };
    Tipo tipo = Tipo::nenhum;
    QString texto;
  };
  static Aviso aviso(const ResultadoEnvio& resultado);
  bool enviando() const { return enviando_; }

 signals:
  // The progress dialog's text ("Montando o Pedido 1501", "Enviando o Pedido 1501").
  void progresso(const QString& texto);
  void progressoFechado();

 private:
  void publicar(PedidoEnviarStatus status);
  void publicarErro(const QString& mensagem);

  std::shared_ptr<PedidoRepository> repository_;
  EnvioPedido envio_;
  bool enviando_ = false;
};
