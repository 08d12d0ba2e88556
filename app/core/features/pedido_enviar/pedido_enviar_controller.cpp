#include "features/pedido_enviar/pedido_enviar_controller.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>
#include <chrono>

#include "pedido/pedido_banco.h"
#include "util/diagnostic_log.h"

PedidoEnviarController::PedidoEnviarController(std::shared_ptr<PedidoRepository> repository,
                                               QObject* parent)
    : Controller<PedidoEnviarState>(PedidoEnviarState{}, parent),
      repository_(repository),
      envio_(
          repository, this,
          {[this](const QString& m) { publicarErro(m); },
           [this](const QString& t) { emit progresso(t); }, [this] { emit progressoFechado(); }}) {}

void PedidoEnviarController::publicar(PedidoEnviarStatus status) {
  emitState(state().copyWith({.status = status}));
}

void PedidoEnviarController::publicarErro(const QString& mensagem) {
  emitState(state().copyWith({.status = PedidoEnviarStatus::error, .errorMessage = mensagem}));
}

QString PedidoEnviarController::textoEnviados(const QStringList& numeros) {
  return QStringLiteral("Pedidos Enviados!\n[") + numeros.join(QStringLiteral(", ")) + u']';
}

QString PedidoEnviarController::textoNenhumEnviado(qsizetype naoEnviados) {
  return naoEnviados == 1 ? QStringLiteral(
                                "Nenhum pedido foi enviado: o pedido não foi aceito e continua "
                                "pendente.")
                          : QStringLiteral(
                                "Nenhum pedido foi enviado: os %1 pedidos não foram aceitos e "
                                "continuam pendentes.")
                                .arg(naoEnviados);
}

PedidoEnviarController::Aviso PedidoEnviarController::aviso(const ResultadoEnvio& r) {
  using T = ResultadoEnvio::Tipo;
  switch (r.tipo) {
    case T::enviados:
      // Not one order went: no "Enviados!" with an empty list (the screen names each one).
      if (r.numeros.isEmpty() && !r.naoEnviados.isEmpty())
        return {Aviso::Tipo::erro, textoNenhumEnviado(r.naoEnviados.size())};
      // No success when an order of the list did not go (the screen names each one).
      return {r.naoEnviados.isEmpty() ? Aviso::Tipo::sucesso : Aviso::Tipo::informacao,
              textoEnviados(r.numeros)};
    case T::mensagem:
      return {Aviso::Tipo::informacao, r.mensagem};
    case T::nenhum:
      return {Aviso::Tipo::erro, r.mensagem};
    case T::emAndamento:
      break;
  }
  return {};
}

QCoro::Task<void> PedidoEnviarController::buscarPedidos() {
  QPointer<PedidoEnviarController> self(this);
  publicar(PedidoEnviarStatus::loading);
  co_await QCoro::sleepFor(std::chrono::milliseconds(100));
  if (!self) co_return;
  QList<QVariantMap> rows;
  try {
    rows = co_await PedidoBanco::pendentes();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar os pedidos pendentes"),
                        QString::fromUtf8(e.what()));
    if (self) {
      publicarErro(QStringLiteral("Falha ao buscar os pedidos pendentes de envio"));
      emitState(state().copyWith({.status = PedidoEnviarStatus::loaded, .pedidos = rows}));
    }
    co_return;
  }
  if (!self) co_return;
  // An order whose customer a later import removed stays in view, with the code it holds.
  for (QVariantMap& row : rows) {
    if (!row.value(QStringLiteral("codcli_cadastro")).isNull()) continue;
    row.insert(QStringLiteral("nome"), row.value(QStringLiteral("cliente")).toString() +
                                           QStringLiteral(" (não está mais nos dados da empresa)"));
  }
  emitState(state().copyWith({.status = PedidoEnviarStatus::loaded, .pedidos = rows}));
}

QCoro::Task<PedidoEnviarController::ResultadoEnvio> PedidoEnviarController::enviarPedidos() {
  using Tipo = EnvioPedido::Resultado::Tipo;
  ResultadoEnvio resultado;
  if (enviando_) co_return ResultadoEnvio{ResultadoEnvio::Tipo::emAndamento, {}, {}, {}};
  QPointer<PedidoEnviarController> self(this);
  enviando_ = true;
  publicar(PedidoEnviarStatus::loading);
  const QList<QVariantMap> pedidos = state().pedidos;
  resultado.tipo = ResultadoEnvio::Tipo::enviados;
  QStringList ids;
  for (const QVariantMap& linha : pedidos) ids.append(linha.value(QStringLiteral("id")).toString());
  const QHash<QString, QString> numerados = co_await envio_.numerarLote(ids);
  if (!self) co_return resultado;
  // An order's result, in list order; false when nothing after it can go.
  const auto tratar = [&](const EnvioPedido::Resultado& r) {
    switch (r.tipo) {
      case Tipo::enviado:
        resultado.numeros.append(r.numero);
        if (r.pedido)
          emitState(state().copyWith({.status = PedidoEnviarStatus::loading, .pedido = r.pedido}));
        break;
      case Tipo::ignorado:
        break;
      // This order does not go; the ones after it may.
      case Tipo::recusado:
      case Tipo::naoAceito:
      case Tipo::aceitoNaoMarcado:
        resultado.naoEnviados.append(r.mensagem);
        break;
      // Nothing after it can go either: no credit, no number, no server.
      case Tipo::semLimite:
      case Tipo::faixa:
        resultado.tipo = ResultadoEnvio::Tipo::mensagem;
        resultado.mensagem = r.mensagem;
        return false;
      case Tipo::falha:
        resultado.tipo = ResultadoEnvio::Tipo::nenhum;
        resultado.mensagem = r.mensagem;
        return false;
    }
    return true;
  };
  // An accepted order is marked as sent while the next order's post is on its way: that post
  // depends on nothing the marking writes (its number and outbox entry are on the disk already,
  // and the database runs the marking before anything asked after it: the next order's credit
  // check, numbering and marking all see it). Its result is taken after that post.
  std::shared_ptr<QCoro::Task<EnvioPedido::Resultado>> marcacao;
  QStringList envio;
  for (const QString& id : ids) envio.append(numerados.value(id, id));
  for (qsizetype i = 0; i < envio.size(); ++i) {
    EnvioPedido::Pedido pedido;
    // Numbered above for sending: it goes under that number.
    pedido.id = envio[i];
    pedido.origem = EnvioPedido::Origem::lote;
    pedido.marcarDepois = true;
    if (i + 1 < envio.size()) envio_.anteciparLeitura(envio[i + 1]);
    const EnvioPedido::Resultado r = co_await envio_.enviar(pedido);
    if (!self) co_return resultado;
    if (marcacao) {
      const auto anterior = std::move(marcacao);
      const EnvioPedido::Resultado marcado = co_await *anterior;
      if (!self) co_return resultado;
      tratar(marcado);
    }
    marcacao = r.marcacao;
    if (!marcacao && !tratar(r)) break;
  }
  if (marcacao) {
    const auto anterior = std::move(marcacao);
    const EnvioPedido::Resultado marcado = co_await *anterior;
    if (!self) co_return resultado;
    tratar(marcado);
  }
  co_await envio_.devolverReserva();
  if (!self) co_return resultado;
  enviando_ = false;
  if (resultado.tipo == ResultadoEnvio::Tipo::nenhum) {
    // Nothing after the failing order was sent, and nothing unconfirmed counts as sent.
    DiagnosticLog::line(QStringLiteral("Envio de pedidos interrompido"), resultado.mensagem);
    publicarErro(resultado.mensagem);
  } else {
    publicar(PedidoEnviarStatus::loaded);
  }
  co_return resultado;
}
