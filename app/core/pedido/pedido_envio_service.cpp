/*
 * Numbers an order for its send and posts it, publishing the screen's status through the owner's
 * callbacks around each step. numeroParaEnvio is the entry point: it asks PedidoOutbox first, then
 * takes the server's number when the stored session asks for it (buscarFaixaOnline, then
 * atualizarFaixaOnline), and otherwise numbers from the range (atualizarFaixa). postar records the
 * number in the outbox before the post and drops the record when the server refuses. Each
 * coroutine that publishes copies the owner into a local QPointer before suspending, and checks it
 * before publishing anything after a suspension.
 */
#include "pedido/pedido_envio_service.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/pedido_outbox.h"
#include "rest_cliente/api_errors.h"
#include "util/clock.h"
#include "util/diagnostic_log.h"

const QString PedidoEnvioService::kFalhaFaixaEnviar = QStringLiteral("Falha ao buscar a faixa");
const QString PedidoEnvioService::kFalhaAtualizar =
    QStringLiteral("Falha ao Atualizar a faixa do pedido");
const QString PedidoEnvioService::kSemLimite = QStringLiteral(
    "Sem limite para esse Cliente (pedidos em aberto), favor validar com seu Gestor.");

namespace {

// A decimal integer as text, and one that fits the numbers the database compares.
bool inteiroDecimal(const QString& texto) {
  // At most 18 digits with an optional minus: 18 digits always fit a signed 64-bit integer, so
  // toLongLong in numeroParaEnvio cannot overflow on an accepted value. "0" and "-5" pass here and
  // are turned away later by the greater-than-zero test.
  static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,18}$"));
  return re.match(texto).hasMatch();
}

}  // namespace

PedidoEnvioService::PedidoEnvioService(std::shared_ptr<PedidoRepository> repository, QObject* owner,
                                       Publicacao publicacao)
    : repository_(std::move(repository)), owner_(owner), pub_(std::move(publicacao)) {}

bool PedidoEnvioService::aceito(const QJsonObject& resposta) {
  const QJsonValue success = resposta.value(QStringLiteral("success"));
  return success.isBool() && success.toBool();
}

bool PedidoEnvioService::faixaOnline() {
  const QVariant stored = BOX.read(QStringLiteral("auth"));
  // Anything but stored text means no online range. Text that is not a JSON object gives an empty
  // object, and a faixa_online stored as the JSON number 1 reads as empty text, so both count as
  // off.
  if (stored.typeId() != QMetaType::QString) return false;
  const QJsonObject auth = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
  return auth.value(QStringLiteral("faixa_online")).toString() == u"1";
}

QCoro::Task<std::optional<QString>> PedidoEnvioService::atualizarFaixa(
    QString id, std::optional<QString> mensagemFalha, bool reservarEnvio) {
  // The local copy turns null when the controller is destroyed, and it is what each step reads
  // after resuming.
  QPointer<QObject> owner = owner_;
  pub_.loading();
  QString falha;
  try {
    const NumeracaoPedido::Numeracao n =
        co_await DatabaseHelper::instance().numerarPedido(id, reservarEnvio);
    if (!owner) co_return std::nullopt;
    switch (n.resultado) {
      case NumeracaoPedido::Numeracao::Resultado::numerado:
        pub_.loaded();
        co_return n.numero;
      case NumeracaoPedido::Numeracao::Resultado::erroFaixa:
        // On erroFaixa the numbering's text is the failure itself; it is published as is unless
        // the caller gave mensagemFalha.
        falha = n.numero;
        break;
      case NumeracaoPedido::Numeracao::Resultado::pedidoAusente:
        // The same words for both owners: the order itself is gone.
        DiagnosticLog::line(kFalhaAtualizar, id);
        // Published directly, with no regard to mensagemFalha, and returned before the generic
        // failure log below.
        pub_.error(kFalhaAtualizar);
        pub_.loaded();
        co_return std::nullopt;
    }
  } catch (const std::exception& e) {
    // A thrown error joins erroFaixa's path: its what() text is logged, and published unless
    // mensagemFalha replaces it.
    falha = QString::fromUtf8(e.what());
  }
  if (!owner) co_return std::nullopt;
  DiagnosticLog::line(QStringLiteral("Falha ao numerar o pedido"), falha);
  pub_.error(mensagemFalha.value_or(falha));
  pub_.loaded();
  co_return std::nullopt;
}

QCoro::Task<bool> PedidoEnvioService::atualizarFaixaOnline(QString antigo, QString novo) {
  QPointer<QObject> owner = owner_;
  pub_.loading();
  bool ok = false;
  try {
    const int alterados = co_await DatabaseHelper::instance().renumerarPedidoOnline(antigo, novo);
    if (!owner) co_return false;
    // The helper's count carries three outcomes: positive, rows moved; negative, novo already
    // taken; zero, no order antigo.
    if (alterados > 0) {
      ok = true;
    } else if (alterados < 0) {
      const QString texto =
          QStringLiteral("O número %1 já pertence a outro pedido: pedido não alterado.").arg(novo);
      DiagnosticLog::line(texto);
      pub_.error(texto);
    } else {
      DiagnosticLog::line(kFalhaAtualizar, antigo);
      pub_.error(kFalhaAtualizar);
    }
  } catch (const std::exception& e) {
    if (!owner) co_return false;
    DiagnosticLog::line(kFalhaAtualizar, QString::fromUtf8(e.what()));
    pub_.error(QString::fromUtf8(e.what()));
  }
  // Reached on every path with a live owner, so both the renumbering and the buscarFaixaOnline
  // before it end with loaded.
  pub_.loaded();
  co_return ok;
}

QCoro::Task<std::optional<QString>> PedidoEnvioService::buscarFaixaOnline() {
  QPointer<QObject> owner = owner_;
  pub_.loading();
  try {
    const QJsonObject resposta = co_await repository_->buscarFaixaOnline();
    if (!owner) co_return std::nullopt;
    const QJsonValue proximo = resposta.value(QStringLiteral("proximo_pedido"));
    // A number, a missing key or any text that is not a decimal integer is no number at all.
    if (proximo.isString() && inteiroDecimal(proximo.toString())) co_return proximo.toString();
    // An answer without a usable number gets the endpoint's generic message; the reason goes only
    // to the log.
    const QString mensagem = ApiErrors::mensagemResposta(ApiEndpoint::pedidoOnline);
    DiagnosticLog::line(mensagem, QStringLiteral("proximo_pedido ausente ou não numérico"));
    pub_.error(mensagem);
  } catch (const RepositoryException& e) {
    // The repository's own message reaches the screen. Other exceptions are logged and get the
    // endpoint's generic message.
    if (owner) pub_.error(e.message());
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar faixa"), QString::fromUtf8(e.what()));
    if (owner) pub_.error(ApiErrors::mensagemResposta(ApiEndpoint::pedidoOnline));
  }
  co_return std::nullopt;
}

QCoro::Task<bool> PedidoEnvioService::validarSaldoCompra(QString id) {
  QPointer<QObject> owner = owner_;
  pub_.loading();
  bool sim = false;
  try {
    DatabaseHelper& db = DatabaseHelper::instance();
    // (values built apart: g++ 12 and braced lists inside co_await)
    const QVariantList porId = {id};
    const QString sqlCliente =
        QStringLiteral("select cliente FROM pedidos WHERE id = ?   ORDER BY datapedido DESC");
    // With no such order the Row is empty, so cliente reads as null and the throw below fails the
    // check closed.
    const Row pedido = co_await db.queryFirstSelect(sqlCliente, porId);
    const QVariant cliente = pedido.value(QStringLiteral("cliente"));
    if (cliente.isNull()) throw std::runtime_error("pedido sem cliente");
    const QString hoje = Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Decimals are read with "," as well as "." (a comma would otherwise cut the number short
    // and let an order through).
    const QVariantList args = {QStringLiteral("E"), cliente.toString(), QStringLiteral("X"), hoje,
                               id};
    // Sums value times quantity over the customer's orders sent today and not removed, plus this
    // order's items whatever their state. For example, 100,00 sent today and this order's 2 x
    // 25,50 give emAberto 151.
    const QString sqlSoma = QStringLiteral(
        "SELECT sum(CAST(replace(PI.valor, ',', '.') AS DOUBLE) * CAST(replace(qtde, ',', "
        "'.') AS DOUBLE)) emAberto  FROM pedidos P inner join pedidos_itens PI on "
        "PI.id_pedido = P.id WHERE ( envio = ? and cliente = ? and situacao != ? and "
        "Date(datapedido) = ? ) or P.id = ? group by cliente");
    const Row soma = co_await db.queryFirstSelect(sqlSoma, args);
    double emAberto = 0.0;
    if (!soma.isEmpty()) {
      bool ok = false;
      emAberto = soma.value(QStringLiteral("emAberto")).toString().toDouble(&ok);
      if (!ok) throw std::runtime_error("soma dos pedidos em aberto não numérica");
    }
    const QString sqlLimite = QStringLiteral(
        "SELECT CAST(replace(VLRPENDENTE, ',', '.') AS DOUBLE) limite FROM "
        "CLIENTES  WHERE CODCLI = ? ");
    const QVariantList porCliente = {cliente.toString()};
    // A customer missing from CLIENTES, or with a NULL VLRPENDENTE, leaves limite null. Text
    // SQLite cannot read as a number casts to 0, which the limite > 0 rule refuses.
    const Row cli = co_await db.queryFirstSelect(sqlLimite, porCliente);
    const QVariant limiteV = cli.value(QStringLiteral("limite"));
    if (limiteV.isNull()) throw std::runtime_error("cliente sem limite de crédito");
    bool ok = false;
    const double limite = limiteV.toString().toDouble(&ok);
    if (!ok) throw std::runtime_error("limite de crédito não numérico");
    // With limite 200 and emAberto 151 the order passes; limite 150 fails, and a limite of 0 fails
    // even with nothing open.
    sim = limite >= emAberto && limite > 0;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao validar o saldo do cliente"),
                        QString::fromUtf8(e.what()));
    sim = false;
  }
  if (!owner) co_return false;
  pub_.loaded();
  co_return sim;
}

QCoro::Task<std::optional<QString>> PedidoEnvioService::numeroParaEnvio(QString id, QString envio) {
  QPointer<QObject> owner = owner_;
  bool emCurso = false;
  try {
    // A failed outbox read stops the send: without knowing whether an earlier post is still
    // unsettled, a new number could put one order at the server under two.
    emCurso = co_await PedidoOutbox::emCurso(id);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao ler os envios em curso"),
                        QString::fromUtf8(e.what()));
    if (owner) pub_.error(kFalhaAtualizar);
    co_return std::nullopt;
  }
  if (!owner) co_return std::nullopt;
  if (emCurso || envio == u"E") co_return id;

  if (faixaOnline()) {
    const std::optional<QString> online = co_await buscarFaixaOnline();
    if (!owner) co_return std::nullopt;
    // The text already passed inteiroDecimal. A value of 0 or less falls through to the range
    // numbering.
    if (online && online->toLongLong() > 0) {
      // A failed renumbering ends the send with its error already published; it does not fall back
      // to the range.
      if (!co_await atualizarFaixaOnline(id, *online)) co_return std::nullopt;
      co_return online;
    }
  }
  // Numbered from the range with the editor's wording (no mensagemFalha) and reservarEnvio false.
  // Shorter identifiers are returned as they are, with nothing published.
  if (id.size() > 11) co_return co_await atualizarFaixa(id, std::nullopt);
  co_return id;
}

QCoro::Task<bool> PedidoEnvioService::postar(CorpoPedido corpo, QString numero) {
  // Recorded before the post, so a post cut off without an answer leaves the number held for the
  // next send. A throw from sendPedido skips descartar and keeps the record.
  co_await PedidoOutbox::registrarEnvio(numero);
  const QJsonObject resposta = co_await repository_->sendPedido(std::move(corpo));
  if (aceito(resposta)) co_return true;
  DiagnosticLog::line(QStringLiteral("Pedido não aceito pelo servidor"), numero);
  // Refused: the record goes, so the next send numbers the order again.
  co_await PedidoOutbox::descartar(numero);
  co_return false;
}
