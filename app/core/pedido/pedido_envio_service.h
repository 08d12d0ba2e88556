#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "pedido/corpo_pedido.h"
#include "repositories/pedido/pedido_repository.h"

// What the two send screens share: numbering an order (from the range, the override or the
// server), the credit-limit check, and posting an upload through the outbox. Each controller
// owns one and passes how its own state records are published; the owner-specific messages are
// arguments.
//
// Every operation publishes `loading` first and a non-loading status last, as the screens expect.
class PedidoEnvioService {
 public:
  // How the owning controller publishes `loading`, `loaded` and `error` (with its message).
  struct Publicacao {
    std::function<void()> loading;
    std::function<void()> loaded;
    std::function<void(const QString&)> error;
  };

  // Messages the two owners word differently.
  static const QString kFalhaFaixaEnviar;  // "Falha ao buscar a faixa" (the bulk send)
  static const QString kFalhaAtualizar;    // "Falha ao Atualizar a faixa do pedido"
  static const QString kSemLimite;  // "Sem limite para esse Cliente (pedidos em aberto), ..."

  // `owner` is the controller: when it is gone, a running operation stops at its next step.
  PedidoEnvioService(std::shared_ptr<PedidoRepository> repository, QObject* owner,
                     Publicacao publicacao);

  // Gives the order `id` its number from the range or the override, moving it in its four tables
  // in one transaction. Absent on failure, after publishing `error` then `loaded`: with
  // `mensagemFalha` (the bulk send's "Falha ao buscar a faixa"), or the failure's own text when
  // it is absent (the editor: "ERRO: Pedido fora da faixa, valide com seu gestor." ...).
  // `reservarEnvio`: the order is about to be posted; it is recorded in the outbox in the same
  // transaction, so that from its numbering on it keeps its number until the server answers.
  QCoro::Task<std::optional<QString>> atualizarFaixa(QString id,
                                                     std::optional<QString> mensagemFalha,
                                                     bool reservarEnvio = false);

  // Moves the order `antigo` to the server's number `novo` in one transaction. False (after
  // `error`) when the order is gone, when another order already holds `novo`, or on a failure.
  // Always ends with `loaded`.
  QCoro::Task<bool> atualizarFaixaOnline(QString antigo, QString novo);

  // The server's next number: "proximo_pedido" of the answer, which must be a JSON string holding
  // a decimal integer. Absent (after `error` with the repository's message, or "Erro ao buscar
  // faixa" for an unusable value) on failure. Publishes only `loading` on success: the
  // renumbering that follows ends it.
  QCoro::Task<std::optional<QString>> buscarFaixaOnline();

  // Credit check of the order's customer: the customer's available credit must cover today's
  // sent orders plus this order, and be above zero. Answers no on any failure (fails closed).
  QCoro::Task<bool> validarSaldoCompra(QString id);

  // The number the editor's send uses for the order `id` whose sending state is `envio`:
  //  - an order whose earlier post ended without an answer keeps its number (it may be at the
  //    server under it);
  //  - an order already sent keeps its number (resending it under another would double it);
  //  - with the stored session's faixa_online "1", the server's number (a value of 0 or less, or
  //    none, counts as none), the order moved to it;
  //  - otherwise an identifier of more than 11 characters is numbered from the range
  //    (failure text as atualizarFaixa with no `mensagemFalha`), any other keeps its number.
  // Absent when numbering failed (the state says why); the caller checks the text as before.
  QCoro::Task<std::optional<QString>> numeroParaEnvio(QString id, QString envio);

  // Posts an order's upload under `numero` through the outbox (see PedidoOutbox): recorded as on
  // its way before the post (unless it already is), then, on the answer, true when "success" is
  // the JSON value true
  // (the order stays recorded until the caller marks it sent with PedidoOutbox::confirmar), false
  // when refused (the record goes: the order is numbered again next time). A failed post throws
  // the repository's RepositoryException and the record stays: the next send reuses `numero`.
  QCoro::Task<bool> postar(CorpoPedido corpo, QString numero);

  // "success" is the JSON value true (the text "true" is not).
  static bool aceito(const QJsonObject& resposta);
  // The stored session's faixa_online is "1" (the text under "auth", not the in-memory record).
  static bool faixaOnline();

 private:
  bool vivo() const { return !owner_.isNull(); }

  std::shared_ptr<PedidoRepository> repository_;
  QPointer<QObject> owner_;
  Publicacao pub_;
};
