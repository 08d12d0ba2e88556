#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "features/pedido/pedido_repository.h"
#include "features/pedido_novo/pedido_novo_state.h"
#include "pdf/pdf_files.h"
#include "pedido/envio_pedido.h"
#include "state/controller.h"
#include "state/latest_request.h"
#include "util/decimal.h"

// The order editor's controller: one order of the local database while the representative works
// on it offline. Loads its items and the payment terms it qualifies for, sorts and searches the
// items, records the term, the department notes and the delivery address, switches proposal and
// sale, re-prices the items under another negotiation, renders the quote and sends this one order.
//
// The work is the order domain's (pedido/): this controller publishes its states and awaits it.
// Order identifiers are passed as text and always bound as values.
class PedidoNovoController : public Controller<PedidoNovoState> {
  Q_OBJECT
 public:
  explicit PedidoNovoController(std::shared_ptr<PedidoRepository> repository,
                                QObject* parent = nullptr);

  // "Original", "Descrição ASC", "Descrição DESC", "Código ASC", "Código DESC".
  static const QStringList& opcoesOrdenacao();
  // The item query's ordering clause for a sort option (entry time for any unknown one).
  static QString clausulaOrdenacao(const QString& opcao);

  // Publishes `loading` with the sort option, then, 200 ms later, `loaded` with the items and the
  // eligible payment terms; the term named `pgto` (or, without it, the term selected before) is
  // recorded on the order again and selected when it is still eligible, otherwise nothing is
  // selected (the order keeps its stored term). Callers that do not need to wait do not await
  // the task. When loads overlap, only the newest publishes.
  QCoro::Task<void> buscarItemsPedido(QString id, QString ordem, QString pgto = {});
  // Sum of unit price x quantity over the items (summed exactly from their decimal texts; an
  // unreadable value counts 0 here).
  static double calcularSoma(const QList<QVariantMap>& items);
  // "Total de Itens é: " and the sum of the items plus the fixed expenses in money form, from
  // their decimal texts; "R$ 0,00" without items; "R$ --" when an amount cannot be read.
  static QString textoTotal(const QList<QVariantMap>& items,
                            const std::optional<Decimal>& despesasFixas);
  // Records the term's nome as the order's forma_pagamento and selects it. An empty term does
  // nothing; a sent order keeps the term it went with (`error` with the blocked-change text); a
  // term that cannot be recorded is `error` "Falha ao gravar Forma de Pagamento".
  QCoro::Task<void> selecionarForma(QVariantMap prazo, QString id);
  // In-memory search of the loaded items by product name or code (case ignored), 200 ms after the
  // call; an empty text clears the result at once.
  QCoro::Task<void> filtrarListaProdutos(QString texto);
  // Removes the product from the order and reloads; the rows removed, absent on a failure.
  QCoro::Task<std::optional<int>> deletarProdutoPedido(QString id, QString codigo, QString ordem);
  // The product as the product detail edits it: its columns, with the item's quantity under
  // desc2 and the product's own desc2 (its sales multiple) under multi. Absent on a failure.
  QCoro::Task<std::optional<QVariantMap>> buscarProdutoPedido(QString codigo, QString qtde);
  // Marks the order as removed (situacao "X"); it stays in the database. Rows changed; absent on
  // a failure. A failure or no row changed is published as `error`.
  QCoro::Task<std::optional<int>> removerPedido(QString id);
  // Proposal <-> sale ("V" always with isVenda "V"); the re-read order row, absent on a failure
  // (published as `error` "Falha ao Alterar o pedido").
  QCoro::Task<std::optional<QVariantMap>> transformarPedido(QString id, QString situacao,
                                                            QString isVenda = {});
  // Every department with the order's note for it (obs absent when none); absent when they
  // cannot be read.
  QCoro::Task<std::optional<QList<QVariantMap>>> buscarDepto(QString id);
  // Replaces the order's note for the department (in one transaction). An empty text changes
  // nothing and answers 0, as does an absent id; absent on a failure (published as `error`).
  QCoro::Task<std::optional<qint64>> inserirObs(QString texto, std::optional<QString> id,
                                                QString depto, QString sigla);
  // Replaces the order's delivery address for the customer (in one transaction); the new row id,
  // absent when nothing was written (published as `error` "Falha ao salvar o EPP").
  QCoro::Task<std::optional<qint64>> salvarEPP(QString id, QString cpfCnpj, QVariantMap endereco);
  // The order's delivery address for the customer, absent when it has none.
  QCoro::Task<std::optional<QVariantMap>> buscarEPP(QString id, QString cpfCnpj);
  // The postal-code service's answer for the digits of `cep`; absent on a failure (published as
  // `error`). An unknown code answers a map without the address fields.
  QCoro::Task<std::optional<QVariantMap>> buscarCep(QString cep);
  // The same for the delivery dialog, which stays usable while the lookup runs: no loader
  // (`loading` is not published) and `cancelar` (the dialog closed, another code typed) ends the
  // request, answering absent with nothing to say.
  QCoro::Task<std::optional<QVariantMap>> buscarCep(QString cep, QPointer<CancelToken> cancelar);
  // Every negotiation name (rows with `nome`); absent on a failure.
  QCoro::Task<std::optional<QList<QVariantMap>>> buscarNegociacao();

  struct TrocaNegociacao {
    int movidos = 0;       // items moved to `para` (or back to `de`)
    QStringList semPreco;  // products no table prices: left exactly as they were
    bool falhou = false;   // nothing changed (published as `error`)
  };
  // Moves the order's items (all of them, or those of `de`) to the negotiation `para` and
  // prices them from its table as adding an item does (pedido/negociacao_pedido.h). A sent order
  // is not re-priced (`error` with the blocked-change text). Then the list is reloaded.
  QCoro::Task<TrocaNegociacao> alterarNegociacao(QString de, QString id, QString para);

  // Renders the quote of the loaded items (Documento::generatedPdfTable): opened in the viewer, or
  // kept as a download, replacing an earlier one (answers true). Absent on a failure or after
  // viewing. A document that cannot be made or written, one that no viewer opened (the message
  // says where it was saved) and fixed expenses that cannot be read are published as `error`.
  QCoro::Task<std::optional<bool>> gerarPdfPedido(QVariantMap pedido,
                                                  std::optional<Decimal> despesasFixas,
                                                  bool isDownload = false);

  // The credit check (pedido/credito_cliente.h), publishing `loading` and `loaded`.
  QCoro::Task<bool> validarSaldoCompra(QString id);

  // How the editor's send of one order ended.
  struct Transmissao {
    enum class Tipo {
      enviado,      // `mensagem`: the success text; the editor leaves
      informacao,   // stopped, `mensagem` for an information banner
      erro,         // stopped, `mensagem` for an error banner
      jaInformado,  // stopped; an `error` state has already said why
      emAndamento,  // another send of this editor is running: nothing was done
    };
    Tipo tipo = Tipo::jaInformado;
    QString mensagem;
    // The order as it now stands when the send changed it (numbered, turned into a sale) before
    // stopping or finishing: the screen keeps working on this record.
    std::optional<QVariantMap> pedido;
  };
  // Sends the order `pedido` (the screen's record) through the one send of an order
  // (pedido/envio_pedido.h), with the term selected on screen and the items in the list's order.
  QCoro::Task<Transmissao> transmitirPedido(QVariantMap pedido);

  // The fixed expenses added to the order's total and to its quote: desp_fixas of the stored
  // session record, 0 when it has none; absent when it is there but cannot be read as an amount
  // (an error on screen and in the quote, never a made-up 0).
  static std::optional<Decimal> despesasFixas();
  // What the screen and the quote say when desp_fixas cannot be read (naming the stored text).
  static QString mensagemDespesasIlegiveis();
  // The company asks for the credit check (the session's blq_credito_cliente is "1").
  static bool bloqueioCredito();
  // "Você não pode fazer nenhuma alteração em um pedido já enviado, ...".
  static const QString kBloqueado;

  // --- The editor's rules, read by the screen before it calls the operations above ---

  // The order went to the server (envio "E"): its items, term and negotiation stay as sent.
  static bool enviado(const QVariantMap& pedido);
  // Why the order `pedido`, with the editor's record `s`, cannot be transmitted (nor turned into
  // a sale) yet: no payment term stored nor chosen, or no item; empty when it can. The send
  // itself checks the same again in the database.
  static QString impedimentoTransmissao(const QVariantMap& pedido, const PedidoNovoState& s);
  // The delivery address can be typed only while the order keeps its local identifier (more
  // than 15 characters), and confirmed from 12 characters on.
  static bool enderecoEditavel(const QString& id);
  static bool enderecoConfirmavel(const QString& id);
  // The address as salvarEPP() writes it, from the dialog's texts: the cep as digits, the other
  // fields without the characters the upload record cannot carry.
  static QVariantMap enderecoParaGravar(const QVariantMap& textos);
  // A department note as inserirObs() writes it: line breaks become spaces first (the filter
  // drops them and would glue the words on either side), then the filter; empty when nothing
  // is left.
  static QString obsParaGravar(const QString& texto);
  // The order id that a note is written under: absent when it is no number.
  static std::optional<QString> pedidoDaObs(const QString& id);

  // The department chosen in the notes dialog, kept in the current record without publishing.
  void setNome(const QString& nome);
  // How a rendered quote is handed to the system's viewer (default: the host's opener).
  void setAbrirDocumento(PdfFiles::Opener abrir) { abrir_ = std::move(abrir); }

 signals:
  // The progress dialog of a send ("Montando o Pedido 1501") and its end.
  void progresso(const QString& texto);
  void progressoFechado();

 private:
  void publicar(PedidoNovoStatus status);
  void publicarErro(const QString& mensagem);

  std::shared_ptr<PedidoRepository> repository_;
  EnvioPedido envio_;
  PdfFiles::Opener abrir_;
  LatestRequest cargas_;
  LatestRequest filtros_;
  bool transmitindo_ = false;
};
