#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "pedido/servidor_pedidos.h"

// Sending one order: the one operation behind the editor's "Transmitir Pedido" and each order of
// the bulk send. Its steps, in order, each able to stop the send:
//
//  1. the order read again (the bulk send takes it only while it is a pending sale; an order
//     numbered by numerarLote is sent from what was read there);
//     its customer must still be in the company's data;
//  2. an order the server already accepted (outbox) is only marked as sent;
//  3. the credit check, when the company asks for it and the order was never sent;
//  4. its items, notes and address read, and every record checked writable: nothing is numbered
//     for an order that cannot be sent;
//  5. its number: kept (sent before, a post without an answer, or numbered for sending by the
//     bulk send's numerarLote), the server's, or the range's (made durable as "ultimopedido"
//     before the order takes it), and checked against the width of the number field; numbered
//     for sending, the order is recorded in the outbox;
//  6. the editor's order becomes a sale;
//  7. the records and the body built, and posted;
//  8. the answer: accepted and marked as sent, accepted but not marked (it stays in the outbox
//     and the next send only marks it), refused (numbered again next time), or no answer (the next
//     send posts it again under the same number).
//
// The two entry points differ only in what the order screens say differs: where the number comes
// from, the Base64 alphabet, the progress texts, and what the records are written from (the
// term chosen on screen, the notes of the departments that have one, the address by order and
// customer, the items in the editor's order).
class EnvioPedido {
 public:
  enum class Origem {
    editor,  // "Transmitir Pedido": one order, from its editor
    lote,    // the bulk send: each pending sale
  };

  // How the owning controller shows the steps.
  struct Publisher {
    std::function<void(const QString&)> error;      // an `error` state with its message
    std::function<void(const QString&)> progresso;  // the progress dialog's text
    std::function<void()> progressoFechado;
  };

  struct Pedido {
    QString id;
    Origem origem = Origem::lote;
    // The editor: the term chosen on screen (its nome; empty: the one the database holds) and the
    // item list's ordering clause.
    QString prazoSelecionado;
    QString ordemItens;
    // The bulk send: the answer is handed back as soon as it came, the order's marking still
    // running (Resultado::marcacao), so that the next order's post goes out meanwhile.
    bool marcarDepois = false;
  };

  struct Resultado {
    enum class Tipo {
      enviado,           // accepted by the server and marked as sent
      ignorado,          // the bulk send's order is no longer a pending sale: nothing done
      recusado,          // not sent, for a reason of this order (`mensagem`); nothing changed
      semLimite,         // the credit check said no
      faixa,             // no number (an `error` state said why); `mensagem` to show after it
      naoAceito,         // the server refused it: it stays pending and is numbered again
      aceitoNaoMarcado,  // the server has it, this machine could not mark it as sent
      falha,             // the post or the database failed; `mensagem` says so
    };
    Tipo tipo = Tipo::falha;
    QString numero;    // the number it went (or was to go) under
    QString mensagem;  // for the representative
    // The order as it now stands when the send changed it (numbered, turned into a sale), or as
    // sent: the editor goes on with this record, the bulk send shows it.
    std::optional<QVariantMap> pedido;
    // With Pedido::marcarDepois, an accepted order: its marking, which gives the result (enviado
    // or aceitoNaoMarcado) when awaited.
    std::shared_ptr<QCoro::Task<Resultado>> marcacao;
  };

  static const QString kFalhaFaixaEnviar;  // "Falha ao buscar a faixa" (the bulk send's state)
  static const QString kFalhaFaixaTente;   // "Falha ao buscar Faixa, tente novamente."
  static const QString kFalhaAtualizar;    // "Falha ao Atualizar a faixa do pedido"
  static const QString kFalhaEnviar;       // "Falha ao Enviar o pedido"

  // `owner` is the controller: when it is gone, a running send stops at its next step.
  EnvioPedido(std::shared_ptr<ServidorPedidos> repository, QObject* owner, Publisher publicacao);

  QCoro::Task<Resultado> enviar(Pedido pedido);

  // Numbers the bulk send's orders (`ids`, in list order) before the first post: the numbers
  // are worked out first and recorded as "ultimopedido" with one write to the disk for all, then
  // every order takes its number together with its outbox entry in one transaction (one disk sync
  // for the list instead of one per order). Each is then sent under its number (enviar() with
  // the number as id: numbered for sending, it keeps it). Only what enviar() would number itself,
  // in the same order and with the same numbers: pending sales never numbered for sending whose
  // records can be written, while the company does not ask for the credit check (which must see
  // each order before the next is numbered); it stops at the first order the range cannot
  // number, which enviar() then reports. Answers the number by the order's former id (empty:
  // nothing numbered, each order is numbered on its own).
  QCoro::Task<QHash<QString, QString>> numerarLote(QStringList ids);
  // After the bulk send: orders numbered by numerarLote that enviar() never saw (the send
  // stopped) get their former ids back, and "ultimopedido" returns to the last number an order
  // kept.
  QCoro::Task<void> devolverReserva();
  // The bulk send's next order `id` is read now (while the current one's post is on its way), and
  // enviar() takes that reading instead of reading it again. Reads only: nothing else writes
  // that order during the send (the order's own steps come after its reading).
  void anteciparLeitura(const QString& id);
  // The server's next number: "proximo_pedido" of the answer, a JSON string holding a decimal
  // integer, in its canonical form ("0500001" -> "500001"). Absent (after `error` with the
  // repository's message, or "Erro ao buscar faixa" for an unusable value) on failure.
  QCoro::Task<std::optional<QString>> buscarFaixaOnline();

  // "success" is the JSON value true (the text "true" is not).
  static bool aceito(const QJsonObject& resposta);
  // The stored session's faixa_online is "1" (the text under "auth", not the in-memory record).
  static bool faixaOnline();

 private:
  struct Numero {
    QString numero;
    std::optional<Resultado> parada;  // the send stops with this
  };
  // The next number from the range or the override for the order `id`, made durable as
  // "ultimopedido", then given to the order and recorded in the outbox.
  QCoro::Task<Numero> numerarDaFaixa(QString id, Origem origem, int largura);
  // The server's number for the editor's order `id`; an empty number when the server has none.
  QCoro::Task<Numero> numerarOnline(QString id, int largura);
  // Marks an accepted order as sent; when that fails, the outbox remembers the acceptance.
  QCoro::Task<Resultado> marcarEnviado(QString numero, Origem origem);

  // The numbering of numerarLote: "ultimopedido" before it, its last number, the orders that
  // took a number (former id, number) and the numbers enviar() was called with.
  struct Reserva {
    QString antes;
    QString ultimo;
    QList<std::pair<QString, QString>> numerados;
    QSet<QString> alcancados;
  };
  std::optional<Reserva> reserva_;

  // What enviar() reads of an order (PedidoBanco::Leitura) and its outbox state.
  struct Lido;
  QCoro::Task<QVariant> ler(QString id, bool editor, QString ordem, std::shared_ptr<Lido> destino);
  struct Antecipada {
    QString id;
    std::shared_ptr<Lido> lido;
    std::shared_ptr<QCoro::Task<QVariant>> leitura;
  };
  std::optional<Antecipada> antecipada_;
  // numerarLote's readings of the orders it numbered, by number: enviar() sends each from it.
  QHash<QString, std::shared_ptr<Lido>> lidosLote_;

  std::shared_ptr<ServidorPedidos> repository_;
  QPointer<QObject> owner_;
  Publisher pub_;
};
