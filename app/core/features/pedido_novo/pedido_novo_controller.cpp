/*
 * Runs the order editor's work against the local database: it loads an order's items and the
 * payment terms its total allows, records the chosen term, filters, removes and adds products,
 * changes the order's situation, and writes observations and the delivery address (EPP). It also
 * handles postal-code lookups, negotiation changes, the order's PDF and its transmission. Most
 * tasks publish `loading` first and then `loaded` or an error. After every await they check the
 * `self` guard, so a destroyed controller publishes nothing. Item loads and filters take a ticket,
 * and only the newest request publishes. A failure is logged with DiagnosticLog and shown with
 * publicarErro followed by `loaded`. Transmission goes through `envio_`, whose callbacks publish
 * its errors and emit the progress signals.
 */
#include "features/pedido_novo/pedido_novo_controller.h"

#include <qcoro/qcorotimer.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <chrono>

#include "exceptions/repository_exception.h"
#include "extensions/formatter_extension.h"
#include "local/box.h"
#include "local/settings_keys.h"
#include "pdf/documento.h"
#include "pedido/credito_cliente.h"
#include "pedido/negociacao_pedido.h"
#include "pedido/pedido_banco.h"
#include "util/decimal_reader.h"
#include "util/diagnostic_log.h"

// Shown when a change is asked of an order that already went: a new payment term in
// selecionarForma, or a new negotiation in alterarNegociacao.
const QString PedidoNovoController::kBloqueado = QStringLiteral(
    "Você não pode fazer nenhuma alteração em um pedido já enviado, entre em contato com a "
    "Gerência para incluir ou editar os produtos");

namespace {

using namespace std::chrono_literals;

const QString kFalhaAlterar = QStringLiteral("Falha ao Alterar o pedido");
const QString kFalhaForma = QStringLiteral("Falha ao gravar Forma de Pagamento");
const QString kFalhaEpp = QStringLiteral("Falha ao salvar o EPP");

// A null column reads as an empty string, so checks such as `== u"E"` and isEmpty treat a missing
// value as blank.
QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

QString detalhe(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

// desp_fixas of the stored session record as the JSON holds it.
QJsonValue despesasGravadas() {
  // Only a stored string is parsed as JSON. Any other stored type, or text that does not parse,
  // yields an undefined value, which despesasFixas reads as zero.
  const QVariant stored = Settings::auth.raw();
  if (stored.typeId() != QMetaType::QString) return {};
  return QJsonDocument::fromJson(stored.toString().toUtf8())
      .object()
      .value(QStringLiteral("desp_fixas"));
}

}  // namespace

PedidoNovoController::PedidoNovoController(std::shared_ptr<PedidoRepository> repository,
                                           QObject* parent)
    : Controller<PedidoNovoState>(PedidoNovoState{}, parent),
      repository_(repository),
      envio_(
          repository, this,
          {[this](const QString& m) { publicarErro(m); },
           [this](const QString& t) { emit progresso(t); }, [this] { emit progressoFechado(); }}) {}

void PedidoNovoController::publicar(PedidoNovoStatus status) {
  emitState(state().copyWith({.status = status}));
}

void PedidoNovoController::publicarErro(const QString& mensagem) {
  emitState(state().copyWith({.status = PedidoNovoStatus::error, .errorMessage = mensagem}));
}

// An absent or null value counts as zero, and so does a blank string. A JSON number is taken
// through double. Any other string goes through DecimalReader and may give nullopt. A bool, array
// or object gives nullopt. nullopt means unreadable: textoTotal then shows NaN and gerarPdfPedido
// refuses to run.
std::optional<Decimal> PedidoNovoController::despesasFixas() {
  const QJsonValue v = despesasGravadas();
  if (v.isUndefined() || v.isNull()) return Decimal();
  if (v.isDouble()) return Decimal::fromDouble(v.toDouble());
  if (!v.isString()) return std::nullopt;
  if (DecimalReader::isBlank(v.toString())) return Decimal();
  return DecimalReader::decimal(v.toString());
}

QString PedidoNovoController::mensagemDespesasIlegiveis() {
  const QJsonValue v = despesasGravadas();
  // A non-string value is wrapped in an array so that QJsonDocument can serialize it. For example,
  // a stored `true` appears in the message as `[true]`.
  const QString gravado =
      v.isString() ? v.toString()
                   : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
  return QStringLiteral(
             "As despesas fixas do representante (\"%1\") não são um valor: o total do pedido não "
             "pode ser calculado. Atualize os dados do login.")
      .arg(gravado);
}

bool PedidoNovoController::bloqueioCredito() {
  return CreditoCliente::exigido();
}

// The order's `envio` column holding "E" marks it as sent. A null or any other value means not
// sent.
bool PedidoNovoController::enviado(const QVariantMap& pedido) {
  return texto(pedido.value(QStringLiteral("envio"))) == u"E";
}

QString PedidoNovoController::impedimentoTransmissao(const QVariantMap& pedido,
                                                     const PedidoNovoState& s) {
  // Returns the first obstacle found, or an empty string when there is none. A payment term counts
  // when either the order's own forma_pagamento or the term selected in the state is present.
  // Items not yet loaded (nullopt) count as an empty list.
  if (texto(pedido.value(QStringLiteral("forma_pagamento"))).isEmpty() &&
      s.prazoSelecionado.value_or(QVariantMap()).isEmpty())
    return QStringLiteral("Nenhuma Forma de Pagamento selecionada, verifique!");
  if (s.items.value_or(QList<QVariantMap>()).isEmpty())
    return QStringLiteral("Nenhum produto na lista, verifique!");
  return {};
}

// Decided by the id's length alone. An id of 16 or more characters is editable; one of exactly 12
// to 15 characters is confirmable (see below) but not editable.
bool PedidoNovoController::enderecoEditavel(const QString& id) {
  return id.size() > 15;
}

// Confirmable from 12 characters on, so every editable id is also confirmable.
bool PedidoNovoController::enderecoConfirmavel(const QString& id) {
  return id.size() >= 12;
}

// Every field's value is turned into text. The `cep` key goes through removeText, the same
// treatment buscarCep gives before its lookup; every other key goes through sanitizeText.
QVariantMap PedidoNovoController::enderecoParaGravar(const QVariantMap& textos) {
  QVariantMap endereco;
  for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
    const QString valor = it.value().toString();
    endereco.insert(it.key(), it.key() == u"cep" ? removeText(valor) : sanitizeText(valor));
  }
  return endereco;
}

// simplified turns newlines and runs of whitespace into single spaces before sanitizing. trimmed
// runs after, so edges that sanitizeText leaves are cut as well.
QString PedidoNovoController::obsParaGravar(const QString& textoObs) {
  return sanitizeText(textoObs.simplified()).trimmed();
}

// The id is returned only when the whole text parses as a 64-bit integer. An empty id, or one that
// overflows, gives nullopt.
std::optional<QString> PedidoNovoController::pedidoDaObs(const QString& id) {
  bool numerico = false;
  id.toLongLong(&numerico);
  return numerico ? std::optional<QString>(id) : std::nullopt;
}

void PedidoNovoController::setNome(const QString& nome) {
  // Part of the record, but not a step of its own: the next record published carries it.
  PedidoNovoState s = state();
  s.nome = nome;
  setStateQuietly(std::move(s));
}

// Built once, on first use. Each entry is the text that clausulaOrdenacao receives; "Original" is
// the first one.
const QStringList& PedidoNovoController::opcoesOrdenacao() {
  static const QStringList opcoes = {
      QStringLiteral("Original"),       QStringLiteral("Descrição ASC"),
      QStringLiteral("Descrição DESC"), QStringLiteral("Código ASC"),
      QStringLiteral("Código DESC"),
  };
  return opcoes;
}

QString PedidoNovoController::clausulaOrdenacao(const QString& opcao) {
  return PedidoBanco::clausulaOrdenacao(opcao);
}

// Sums valor × qtde in Decimal and converts to double only at the end. An item whose valor or qtde
// cannot be read is skipped. For example, 10.50 × 2 plus 3 × 1 gives 24.0.
double PedidoNovoController::calcularSoma(const QList<QVariantMap>& items) {
  Decimal soma;
  for (const QVariantMap& i : items) {
    const auto valor = DecimalReader::decimal(i.value(QStringLiteral("valor")));
    const auto qtde = DecimalReader::decimal(i.value(QStringLiteral("qtde")));
    if (valor && qtde) soma += *valor * *qtde;
  }
  return soma.toDouble();
}

// An empty list shows zero without looking at the fixed expenses. Otherwise, an unreadable item
// (somaItens gives nullopt) or unreadable expenses show NaN. If the items sum to 100 and the
// expenses are 15, the label shows 115.
QString PedidoNovoController::textoTotal(const QList<QVariantMap>& items,
                                         const std::optional<Decimal>& despesasFixas) {
  const QString rotulo = QStringLiteral("Total de Itens é: ");
  if (items.isEmpty()) return rotulo + real(Decimal());
  const std::optional<Decimal> soma = PedidoBanco::somaItens(items);
  if (!soma || !despesasFixas) return rotulo + real(qQNaN());
  return rotulo + real(*soma + *despesasFixas);
}

// The ticket is taken before the 200 ms pause, so a newer call made during the pause or during any
// await makes this one return without publishing. An empty `pgto` means the term selected before
// is kept, if it is still eligible.
QCoro::Task<void> PedidoNovoController::buscarItemsPedido(QString id, QString ordem, QString pgto) {
  QPointer<PedidoNovoController> self(this);
  const quint64 ticket = cargas_.next();
  emitState(state().copyWith({.status = PedidoNovoStatus::loading, .orderSelecionado = ordem}));
  co_await QCoro::sleepFor(200ms);
  if (!self || !cargas_.isNewest(ticket)) co_return;

  QList<QVariantMap> itens;
  QList<QVariantMap> prazos;
  std::optional<bool> enviado;
  try {
    itens = co_await PedidoBanco::itens(id, clausulaOrdenacao(ordem));
    if (!self || !cargas_.isNewest(ticket)) co_return;
    const std::optional<Decimal> soma = PedidoBanco::somaItens(itens);
    // The eligible terms are still looked up, with a total of zero, so one bad item does not hide
    // the list.
    if (!soma) DiagnosticLog::line(QStringLiteral("Valor de item ilegível no pedido"), id);
    prazos = co_await PedidoBanco::prazosElegiveis(id, soma.value_or(Decimal()));
    if (!self || !cargas_.isNewest(ticket)) co_return;
    // Whether the order already went decides below whether the term is rewritten or only shown as
    // selected.
    enviado = co_await PedidoBanco::enviado(id);
    if (!self || !cargas_.isNewest(ticket)) co_return;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar os itens do pedido"), detalhe(e));
    // The error record carries the message; the `loaded` record that follows takes the status off
    // `loading`, so the loader closes.
    if (self && cargas_.isNewest(ticket)) {
      publicarErro(QStringLiteral("Falha ao buscar os itens do pedido"));
      publicar(PedidoNovoStatus::loaded);
    }
    co_return;
  }

  // The term to select again: the one asked for, else the one selected before, when it is still
  // among the eligible ones.
  QString procurado = pgto;
  // The name is compared with the eligible terms' `nome`. A term no longer eligible is therefore
  // dropped from the selection.
  if (procurado.isEmpty() && state().prazoSelecionado)
    procurado = texto(state().prazoSelecionado->value(QStringLiteral("nome")));
  std::optional<QVariantMap> reaplicar;
  if (!procurado.isEmpty()) {
    for (const QVariantMap& p : prazos) {
      if (texto(p.value(QStringLiteral("nome"))) == procurado) {
        reaplicar = p;
        break;
      }
    }
  }
  // The term is recorded on the order again before the list is shown, and the list is shown with
  // it selected: one record, whatever order the database's answers come in. A sent order keeps
  // the term it went with: it is only selected.
  QVariantMap selecionado;
  std::optional<QString> falha;
  // When nothing matched, `selecionado` stays an empty map and the published selection is cleared;
  // impedimentoTransmissao treats an empty map as no selection.
  if (reaplicar && enviado.value_or(false)) {
    selecionado = *reaplicar;
  } else if (reaplicar) {
    int alterados = 0;
    try {
      // An exception leaves `alterados` at 0, so it is reported the same way as a write that
      // changed no row.
      alterados = co_await PedidoBanco::gravarFormaPagamento(
          id, texto(reaplicar->value(QStringLiteral("nome"))));
    } catch (const std::exception& e) {
      DiagnosticLog::line(kFalhaForma, detalhe(e));
    }
    if (!self || !cargas_.isNewest(ticket)) co_return;
    if (alterados > 0)
      selecionado = *reaplicar;
    else
      falha = kFalhaForma;
  }
  // A term that could not be recorded is said (the order keeps the one it had); the list is
  // shown all the same.
  if (falha) publicarErro(*falha);
  // Items, eligible terms and selection arrive in one record, so the screen never shows a list
  // together with a term from the previous load.
  emitState(state().copyWith({.status = PedidoNovoStatus::loaded,
                              .items = itens,
                              .prazoSelecionado = selecionado,
                              .prazos = prazos}));
}

// An empty term returns at once and publishes nothing. The sent check runs only when the write
// changed no row, to tell a blocked order from a failed write. If either call throws, `enviado`
// stays unset and kFalhaForma is shown.
QCoro::Task<void> PedidoNovoController::selecionarForma(QVariantMap prazo, QString id) {
  if (prazo.isEmpty()) co_return;
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  int alterados = 0;
  std::optional<bool> enviado;
  try {
    alterados =
        co_await PedidoBanco::gravarFormaPagamento(id, texto(prazo.value(QStringLiteral("nome"))));
    if (alterados <= 0) enviado = co_await PedidoBanco::enviado(id);
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaForma, detalhe(e));
  }
  if (!self) co_return;
  if (enviado.value_or(false)) {
    // It went to the back office under its term: another one here would be resent with it.
    publicarErro(kBloqueado);
    publicar(PedidoNovoStatus::loaded);
  } else if (alterados <= 0) {
    // The order keeps its former term: the representative must know the choice did not stick.
    publicarErro(kFalhaForma);
    publicar(PedidoNovoStatus::loaded);
  } else {
    emitState(state().copyWith({.status = PedidoNovoStatus::loaded, .prazoSelecionado = prazo}));
  }
}

// Each call takes a ticket, even one with empty text, so a pending filter from an earlier
// keystroke is dropped. An empty text clears the filter at once. Any other text waits 200 ms, then
// matches case-insensitively against each loaded item's nome or codigo. For example, "ab" matches
// nome "Cabo".
QCoro::Task<void> PedidoNovoController::filtrarListaProdutos(QString textoBusca) {
  QPointer<PedidoNovoController> self(this);
  const quint64 ticket = filtros_.next();
  publicar(PedidoNovoStatus::loading);
  if (textoBusca.isEmpty()) {
    emitState(state().copyWith(
        {.status = PedidoNovoStatus::loaded, .itemsFilter = QList<QVariantMap>()}));
    co_return;
  }
  co_await QCoro::sleepFor(200ms);
  if (!self || !filtros_.isNewest(ticket)) co_return;
  const QString procura = textoBusca.toLower();
  QList<QVariantMap> achados;
  for (const QVariantMap& i : state().items.value_or(QList<QVariantMap>())) {
    if (texto(i.value(QStringLiteral("nome"))).toLower().contains(procura) ||
        texto(i.value(QStringLiteral("codigo"))).toLower().contains(procura))
      achados.append(i);
  }
  emitState(state().copyWith({.status = PedidoNovoStatus::loaded, .itemsFilter = achados}));
}

// Returns nullopt when the database call throws, otherwise the number of rows removed. It
// publishes no state of its own; only a removal of one or more rows reloads the list.
QCoro::Task<std::optional<int>> PedidoNovoController::deletarProdutoPedido(QString id,
                                                                           QString codigo,
                                                                           QString ordem) {
  QPointer<PedidoNovoController> self(this);
  int removidos = 0;
  try {
    removidos = co_await PedidoBanco::removerItem(id, codigo);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao remover o produto do pedido"), detalhe(e));
    co_return std::nullopt;
  }
  if (!self) co_return removidos;
  // Awaited, so the caller gets its count after the list is refreshed. No `pgto` is passed, so the
  // reload keeps the term selected before.
  if (removidos > 0) co_await buscarItemsPedido(id, ordem);
  co_return removidos;
}

// Copies only the listed columns. The quantity typed goes under `desc2`, while the product's own
// `desc2` moves to `multi`. Publishes nothing; on failure it logs and returns nullopt.
QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::buscarProdutoPedido(QString codigo,
                                                                                  QString qtde) {
  try {
    const QVariantMap p = co_await PedidoBanco::produto(codigo);
    QVariantMap produto;
    for (const char* coluna : {"codigo", "nome", "descricao", "desc1", "desc3", "desc4", "undcons"})
      produto.insert(QString::fromLatin1(coluna), p.value(QString::fromLatin1(coluna)));
    produto.insert(QStringLiteral("desc2"), qtde);
    produto.insert(QStringLiteral("multi"), p.value(QStringLiteral("desc2")));
    co_return produto;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao localizar produto do pedido"), detalhe(e));
  }
  co_return std::nullopt;
}

// nullopt means the call threw; 0 means no row changed. Both keep the editor open with an error.
QCoro::Task<std::optional<int>> PedidoNovoController::removerPedido(QString id) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  std::optional<int> alterados;
  try {
    alterados = co_await PedidoBanco::marcarRemovido(id);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao excluir o pedido"), detalhe(e));
  }
  if (!self) co_return alterados;
  // Nothing changed (the order is no longer there as it was) is no deletion either: the editor
  // stays and says so.
  if (alterados.value_or(0) <= 0)
    publicarErro(QStringLiteral("Falha ao excluir o pedido, tente novamente."));
  publicar(PedidoNovoStatus::loaded);
  co_return alterados;
}

// An empty id only closes the loader. The new situation is "V" when the current one is "P", or
// when isVenda is "V"; otherwise it is "P". For example, situacao "V" with isVenda "" gives "P".
// Returns the order with its customer on success, otherwise nullopt after an error banner.
QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::transformarPedido(QString id,
                                                                                QString situacao,
                                                                                QString isVenda) {
  if (id.isEmpty()) {
    publicar(PedidoNovoStatus::loaded);
    co_return std::nullopt;
  }
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  const QString nova = situacao == u"P"  ? QStringLiteral("V")
                       : isVenda == u"V" ? QStringLiteral("V")
                                         : QStringLiteral("P");
  try {
    const int alterados = co_await PedidoBanco::alterarSituacao(id, nova);
    if (!self) co_return std::nullopt;
    // With isVenda "V", a write that changed no row still goes on to read the order, so an order
    // already at "V" counts as done.
    if (alterados <= 0 && isVenda != u"V") {
      DiagnosticLog::line(kFalhaAlterar, QStringLiteral("nenhum pedido ") + id);
    } else {
      const QVariantMap pedido = co_await PedidoBanco::pedidoComCliente(id);
      if (!self) co_return std::nullopt;
      if (!pedido.isEmpty()) {
        emitState(state().copyWith({.status = PedidoNovoStatus::loaded, .pedido = pedido}));
        co_return pedido;
      }
      DiagnosticLog::line(kFalhaAlterar, QStringLiteral("pedido não encontrado ") + id);
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaAlterar, detalhe(e));
  }
  if (!self) co_return std::nullopt;
  publicarErro(kFalhaAlterar);
  publicar(PedidoNovoStatus::loaded);
  co_return std::nullopt;
}

// nullopt marks a failure, so callers can tell it from an order with no sectors (an empty list).
QCoro::Task<std::optional<QList<QVariantMap>>> PedidoNovoController::buscarDepto(QString id) {
  try {
    co_return co_await PedidoBanco::departamentos(id);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar os setores do pedido"), detalhe(e));
  }
  co_return std::nullopt;
}

// Empty text returns 0 without publishing anything. A missing id returns 0 after a
// `loading`/`loaded` pair. A failed write returns nullopt and shows an error. Otherwise the
// written row is returned.
QCoro::Task<std::optional<qint64>> PedidoNovoController::inserirObs(QString textoObs,
                                                                    std::optional<QString> id,
                                                                    QString depto, QString sigla) {
  if (textoObs.isEmpty()) co_return 0;
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  if (!id) {
    publicar(PedidoNovoStatus::loaded);
    co_return 0;
  }
  std::optional<qint64> linha;
  try {
    linha = co_await PedidoBanco::gravarObs(*id, textoObs, depto, sigla);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao gravar a OBS do pedido"), detalhe(e));
  }
  if (!self) co_return linha;
  if (!linha) publicarErro(QStringLiteral("Falha ao gravar a OBS do pedido, tente novamente."));
  publicar(PedidoNovoStatus::loaded);
  co_return linha;
}

// Counts as saved only when the write returns a row above 0. Zero is logged and treated like a
// thrown error.
QCoro::Task<std::optional<qint64>> PedidoNovoController::salvarEPP(QString id, QString cpfCnpj,
                                                                   QVariantMap endereco) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  try {
    const qint64 linha = co_await PedidoBanco::gravarEndereco(id, cpfCnpj, endereco);
    if (!self) co_return std::nullopt;
    if (linha > 0) {
      publicar(PedidoNovoStatus::loaded);
      co_return linha;
    }
    DiagnosticLog::line(kFalhaEpp, QStringLiteral("nenhuma linha gravada"));
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaEpp, detalhe(e));
  }
  if (!self) co_return std::nullopt;
  // The address the representative typed is not on the order: said, the dialog stays open.
  publicarErro(kFalhaEpp);
  publicar(PedidoNovoStatus::loaded);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::buscarEPP(QString id,
                                                                        QString cpfCnpj) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  try {
    // nullopt here comes from the database read and is not a failure: no error is published for
    // it.
    const std::optional<QVariantMap> row = co_await PedidoBanco::endereco(id, cpfCnpj);
    if (!self) co_return std::nullopt;
    publicar(PedidoNovoStatus::loaded);
    co_return row;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar EPP do pedido"), detalhe(e));
  }
  // A failure leaves the status at `loaded` with only the message set, unlike the other failures
  // here, which pass through `error`.
  if (self)
    emitState(state().copyWith({.status = PedidoNovoStatus::loaded,
                                .errorMessage = QStringLiteral("Falha ao buscar EPP do pedido")}));
  co_return std::nullopt;
}

// Copies the shared pointer so the repository outlives the await even if the controller goes away.
// A RepositoryException's message is shown as it is; any other exception is logged and replaced by
// a fixed text. A failure leaves the status at `error`.
QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::buscarCep(QString cep) {
  QPointer<PedidoNovoController> self(this);
  auto repository = repository_;
  publicar(PedidoNovoStatus::loading);
  const QString digitos = removeText(cep);
  QString falha;
  try {
    const QJsonObject resposta = co_await repository->buscarCep(digitos);
    if (!self) co_return std::nullopt;
    publicar(PedidoNovoStatus::loaded);
    co_return resposta.toVariantMap();
  } catch (const RepositoryException& e) {
    falha = e.message();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao Buscar o CEP"), detalhe(e));
    falha = QStringLiteral("Falha ao Buscar o CEP");
  }
  if (self) publicarErro(falha);
  co_return std::nullopt;
}

// Publishes no `loading`. The answer is dropped when the controller is gone, the token was
// destroyed, or the token was cancelled. Its failure is dropped in those same cases.
QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::buscarCep(
    QString cep, QPointer<CancelToken> cancelar) {
  QPointer<PedidoNovoController> self(this);
  auto repository = repository_;
  // A failure of the last lookup is said again by this one's: the state moves off it first.
  if (state().status == PedidoNovoStatus::error) publicar(PedidoNovoStatus::loaded);
  QString falha;
  try {
    const QJsonObject resposta = co_await repository->buscarCep(removeText(cep), cancelar);
    if (!self || !cancelar || cancelar->isCancelled()) co_return std::nullopt;
    co_return resposta.toVariantMap();
  } catch (const RepositoryException& e) {
    falha = e.message();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao Buscar o CEP"), detalhe(e));
    falha = QStringLiteral("Falha ao Buscar o CEP");
  }
  // Given up by the dialog: nobody is waiting for the answer, nor for its failure.
  if (self && cancelar && !cancelar->isCancelled()) publicarErro(falha);
  co_return std::nullopt;
}

// nullopt marks a failure; an empty list means there are no negotiations.
QCoro::Task<std::optional<QList<QVariantMap>>> PedidoNovoController::buscarNegociacao() {
  try {
    co_return co_await PedidoBanco::negociacoes();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar as negociações"), detalhe(e));
  }
  co_return std::nullopt;
}

// A sent order is refused with kBloqueado and `falhou` set. If no item moved, nothing is reloaded.
// Otherwise the list is reloaded under the current ordering, and the caller gets `movidos` and
// `semPreco` after the reload.
QCoro::Task<PedidoNovoController::TrocaNegociacao> PedidoNovoController::alterarNegociacao(
    QString de, QString id, QString para) {
  QPointer<PedidoNovoController> self(this);
  TrocaNegociacao resultado;
  try {
    const NegociacaoPedido::Resultado r =
        co_await NegociacaoPedido::alterarNegociacao(de, id, para);
    if (!self) co_return resultado;
    if (r.enviado) {
      resultado.falhou = true;
      publicarErro(kBloqueado);
      publicar(PedidoNovoStatus::loaded);
      co_return resultado;
    }
    resultado.movidos = r.movidos;
    resultado.semPreco = r.semPreco;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao trocar a negociação"), detalhe(e));
    resultado.falhou = true;
    if (self) {
      publicarErro(QStringLiteral("Falha ao trocar a negociação, nenhum item foi alterado."));
      publicar(PedidoNovoStatus::loaded);
    }
    co_return resultado;
  }
  if (resultado.movidos == 0) co_return resultado;
  co_await buscarItemsPedido(id, state().orderSelecionado);
  co_return resultado;
}

// Items not yet loaded (nullopt) only close the loader. The items and the selected term's `desc`
// are read before the await, so a load that finishes meanwhile does not change this document.
// Returns true only when the file was downloaded. An opened file gives nullopt with no error.
QCoro::Task<std::optional<bool>> PedidoNovoController::gerarPdfPedido(
    QVariantMap pedido, std::optional<Decimal> despesasFixas, bool isDownload) {
  QPointer<PedidoNovoController> self(this);
  if (!state().items) {
    DiagnosticLog::line(QStringLiteral("PDF do pedido sem itens carregados"));
    publicar(PedidoNovoStatus::loaded);
    co_return std::nullopt;
  }
  if (!despesasFixas) {
    // A quote with a made-up total must not reach a customer.
    DiagnosticLog::line(QStringLiteral("PDF do pedido não gerado: despesas fixas ilegíveis"));
    publicarErro(mensagemDespesasIlegiveis());
    publicar(PedidoNovoStatus::loaded);
    co_return std::nullopt;
  }
  const QList<QVariantMap> itens = *state().items;
  const QString prazo =
      texto(state().prazoSelecionado.value_or(QVariantMap()).value(QStringLiteral("desc")));
  publicar(PedidoNovoStatus::loading);
  Documento documento(abrir_);
  Documento::Resultado r;
  try {
    r = co_await documento.generatedPdfTable(isDownload, itens, pedido, prazo,
                                             despesasFixas->toDouble());
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao gerar o PDF do pedido"), detalhe(e));
    // A thrown generation error is turned into an ordinary `falha` result, so the switch below
    // reports it like any other.
    r = Documento::Resultado{Documento::Resultado::Tipo::falha,
                             {},
                             QStringLiteral("Não foi possível gerar o PDF do pedido.")};
  }
  if (!self) co_return std::nullopt;
  using Tipo = Documento::Resultado::Tipo;
  switch (r.tipo) {
    case Tipo::baixado:
      publicar(PedidoNovoStatus::loaded);
      co_return true;
    case Tipo::aberto:
      publicar(PedidoNovoStatus::loaded);
      co_return std::nullopt;
    case Tipo::naoAberto:
    case Tipo::falha:
      // Not what the representative asked for: the banner says what happened (and where the
      // file is when it was written).
      publicarErro(r.mensagem);
      publicar(PedidoNovoStatus::loaded);
      co_return std::nullopt;
  }
  co_return std::nullopt;
}

// Whatever CreditoCliente answers is returned even if the controller is gone; only the `loaded`
// record is skipped then.
QCoro::Task<bool> PedidoNovoController::validarSaldoCompra(QString id) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  const bool sim = co_await CreditoCliente::validarSaldoCompra(id);
  if (self) publicar(PedidoNovoStatus::loaded);
  co_return sim;
}

// A second call while one runs returns `emAndamento` and publishes nothing. The send carries the
// editor origin, the selected term's name and the current item ordering.
QCoro::Task<PedidoNovoController::Transmissao> PedidoNovoController::transmitirPedido(
    QVariantMap pedido) {
  using Tipo = Transmissao::Tipo;
  using Envio = EnvioPedido::Resultado::Tipo;
  if (transmitindo_) co_return Transmissao{Tipo::emAndamento, {}, {}};
  QPointer<PedidoNovoController> self(this);
  transmitindo_ = true;
  publicar(PedidoNovoStatus::loading);
  EnvioPedido::Pedido envio;
  envio.id = texto(pedido.value(QStringLiteral("id")));
  envio.origem = EnvioPedido::Origem::editor;
  envio.prazoSelecionado =
      texto(state().prazoSelecionado.value_or(QVariantMap()).value(QStringLiteral("nome")));
  envio.ordemItens = clausulaOrdenacao(state().orderSelecionado);
  const EnvioPedido::Resultado r = co_await envio_.enviar(envio);
  // A controller destroyed during the send gives `jaInformado` with the send's message and order,
  // and nothing is published.
  if (!self) co_return Transmissao{Tipo::jaInformado, r.mensagem, r.pedido};
  transmitindo_ = false;
  Transmissao t;
  t.mensagem = r.mensagem;
  t.pedido = r.pedido;
  switch (r.tipo) {
    case Envio::enviado:
      // The editor leaves: no further state (the loader goes with it).
      t.tipo = Tipo::enviado;
      co_return t;
    // Only a numbering stop is shown as information. Every other way the send did not happen
    // counts as an error.
    case Envio::faixa:
      t.tipo = Tipo::informacao;
      break;
    case Envio::ignorado:
    case Envio::recusado:
    case Envio::semLimite:
    case Envio::naoAceito:
    case Envio::aceitoNaoMarcado:
    case Envio::falha:
      t.tipo = Tipo::erro;
      break;
  }
  // envio_'s callbacks may have already published an error during the send, in which case the
  // status is no longer `loading`.
  DiagnosticLog::line(QStringLiteral("Envio do pedido interrompido"), t.mensagem);
  // Every stop leaves a non-loading status behind: the loader must close.
  if (state().status == PedidoNovoStatus::loading) publicar(PedidoNovoStatus::loaded);
  co_return t;
}
