#include "features/pedido_enviar/pedido_enviar_controller.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>
#include <chrono>
#include <functional>

#include "exceptions/registro_pedido_exception.h"
#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/pedido_outbox.h"
#include "local/sqlite_connection.h"
#include "pedido/registros_pedido.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

const QString kPendentes = QStringLiteral(
    "select distinct p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p inner join clientes c "
    "on c.codcli = p.cliente WHERE situacao = 'V' and envio = 'A' order by datapedido desc");
// The same order, read again just before it is sent: the list on screen may be older than the
// order (sent or removed meanwhile), and a sent order must not go out a second time.
const QString kPendente = QStringLiteral(
    "select distinct p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p inner join clientes c "
    "on c.codcli = p.cliente WHERE situacao = 'V' and envio = 'A' and p.id = ?");
const QString kFalhaEpp = QStringLiteral("Falha ao buscar EPP do pedido");
const QString kFalhaAlterar = QStringLiteral("Falha ao Alterar o pedido");
const QString kFalhaFaixaTente = QStringLiteral("Falha ao buscar Faixa, tente novamente.");

// A send that cannot go on, with the message for the representative.
class EnvioInterrompido : public std::runtime_error {
 public:
  explicit EnvioInterrompido(const QString& m) : std::runtime_error(m.toStdString()), msg(m) {}
  QString msg;
};

using Trabalho = std::function<QVariant(SqliteConnection&)>;

}  // namespace

PedidoEnviarController::PedidoEnviarController(std::shared_ptr<PedidoRepository> repository,
                                               QObject* parent)
    : Controller<PedidoEnviarState>(PedidoEnviarState{}, parent),
      repository_(repository),
      envio_(repository, this,
             {[this] { publicar(PedidoEnviarStatus::loading); },
              [this] { publicar(PedidoEnviarStatus::loaded); },
              [this](const QString& m) { publicarErro(m); }}) {}

void PedidoEnviarController::publicar(PedidoEnviarStatus status) {
  emitState(state().copyWith({.status = status}));
}

void PedidoEnviarController::publicarErro(const QString& mensagem) {
  emitState(state().copyWith({.status = PedidoEnviarStatus::error, .errorMessage = mensagem}));
}

QString PedidoEnviarController::textoEnviados(const QStringList& numeros) {
  return QStringLiteral("Pedidos Enviados!\n[") + numeros.join(QStringLiteral(", ")) + u']';
}

QCoro::Task<QList<QVariantMap>> PedidoEnviarController::consultar(QString sql, QVariantList args) {
  // Unlike customQueryAllRows, a failure here is a failure: an order must not go out with its
  // items or notes silently missing.
  Trabalho t = [sql, args](SqliteConnection& c) {
    SqliteStatement st = c.prepare(sql);
    st.bindAll(args);
    QVariantList rows;
    while (st.step()) rows.append(st.row());
    return QVariant(rows);
  };
  const QVariantList rows = (co_await DatabaseHelper::instance().run(std::move(t))).toList();
  QList<QVariantMap> out;
  out.reserve(rows.size());
  for (const QVariant& r : rows) out.append(r.toMap());
  co_return out;
}

QCoro::Task<void> PedidoEnviarController::buscarPedidos() {
  QPointer<PedidoEnviarController> self(this);
  publicar(PedidoEnviarStatus::loading);
  co_await QCoro::sleepFor(std::chrono::milliseconds(100));
  if (!self) co_return;
  const QList<Row> rows = co_await DatabaseHelper::instance().customQueryAllRows(kPendentes);
  if (!self) co_return;
  emitState(state().copyWith({.status = PedidoEnviarStatus::loaded, .pedidos = rows}));
}

QCoro::Task<bool> PedidoEnviarController::validarSaldoCompra(QString id) {
  co_return co_await envio_.validarSaldoCompra(id);
}

QCoro::Task<std::optional<QString>> PedidoEnviarController::atualizarFaixa(QString id) {
  // Numbered for sending: from here on the order keeps this number until the server answers.
  co_return co_await envio_.atualizarFaixa(id, PedidoEnvioService::kFalhaFaixaEnviar, true);
}

QCoro::Task<std::optional<QList<QVariantMap>>> PedidoEnviarController::buscarItemsPedido(
    QString numero) {
  QPointer<PedidoEnviarController> self(this);
  publicar(PedidoEnviarStatus::loading);
  std::optional<QList<QVariantMap>> itens;
  try {
    const QString sql = QStringLiteral(
        "select distinct pi.*, p.nome, p.codigo, p.desc2 emb  from pedidos_itens pi left join "
        "produtos p on p.codigo = pi.cod_produto where id_pedido = ? order by p.nome asc");
    const QVariantList args = {numero};
    itens = co_await consultar(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar os itens do pedido"),
                        QString::fromUtf8(e.what()));
  }
  if (self) publicar(PedidoEnviarStatus::loaded);
  co_return itens;
}

QCoro::Task<std::optional<QList<QVariantMap>>> PedidoEnviarController::buscarDepto(QString numero) {
  try {
    const QString sql = QStringLiteral(
        "SELECT DISTINCT D.*, O.obs FROM DEPTO D LEFT JOIN OBSPEDIDO O on O.nome = D.nome and "
        "O.id_pedido = ? ");
    const QVariantList args = {numero};
    co_return co_await consultar(sql, args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar as observações do pedido"),
                        QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> PedidoEnviarController::buscarEPP(QString numero) {
  QPointer<PedidoEnviarController> self(this);
  publicar(PedidoEnviarStatus::loading);
  try {
    const QString sql = QStringLiteral("select * FROM EPPPEDIDO WHERE id_pedido = ?");
    const QVariantList args = {numero};
    const QList<QVariantMap> rows = co_await consultar(sql, args);
    if (self) publicar(PedidoEnviarStatus::loaded);
    if (!rows.isEmpty() && rows.first().contains(QStringLiteral("cep"))) co_return rows.first();
    co_return std::nullopt;
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaEpp, QString::fromUtf8(e.what()));
  }
  if (self) {
    publicarErro(kFalhaEpp);
    publicar(PedidoEnviarStatus::loaded);
  }
  // An order does not go out without the address it has: the send stops here.
  throw RepositoryException(kFalhaEpp);
}

QCoro::Task<std::optional<QVariantMap>> PedidoEnviarController::confirmarEnvioPedido(
    QString numero) {
  if (numero.isEmpty()) co_return std::nullopt;
  QPointer<PedidoEnviarController> self(this);
  publicar(PedidoEnviarStatus::loading);
  try {
    const int alterados = co_await PedidoOutbox::confirmar(numero);
    if (!self) co_return std::nullopt;
    if (alterados > 0) {
      const QString sql = QStringLiteral(
          "select p.*,c.nome from pedidos p inner join clientes c on c.codcli = p.cliente where "
          "p.id= ? order by datapedido desc");
      const QVariantList args = {numero};
      const Row row = co_await DatabaseHelper::instance().queryFirstSelect(sql, args);
      if (!self) co_return std::nullopt;
      emitState(state().copyWith({.status = PedidoEnviarStatus::loaded, .pedido = row}));
      co_return row;
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaAlterar, QString::fromUtf8(e.what()));
  }
  if (self)
    emitState(
        state().copyWith({.status = PedidoEnviarStatus::loaded, .errorMessage = kFalhaAlterar}));
  co_return std::nullopt;
}

QCoro::Task<PedidoEnviarController::ResultadoEnvio> PedidoEnviarController::enviarPedidos() {
  ResultadoEnvio resultado;
  if (enviando_) co_return ResultadoEnvio{ResultadoEnvio::Tipo::emAndamento, {}, {}};
  QPointer<PedidoEnviarController> self(this);
  enviando_ = true;
  publicar(PedidoEnviarStatus::loading);
  QStringList numeros;
  const QList<QVariantMap> pedidos = state().pedidos;
  QString falha;
  try {
    for (const QVariantMap& linha : pedidos) {
      const QString id = linha.value(QStringLiteral("id")).toString();
      const QVariantList porId = {id};
      const QList<QVariantMap> atual = co_await consultar(kPendente, porId);
      if (!self) co_return resultado;
      if (atual.isEmpty()) continue;  // sent or removed since the list was read
      const QVariantMap pedido = atual.first();

      if (Util::AUTH().blq_credito_cliente.value_or(QString()) == u"1") {
        const bool saldo = co_await envio_.validarSaldoCompra(id);
        if (!self) co_return resultado;
        if (!saldo) {
          publicar(PedidoEnviarStatus::loaded);
          resultado.tipo = ResultadoEnvio::Tipo::mensagem;
          resultado.mensagem = PedidoEnvioService::kSemLimite;
          break;
        }
      }

      // An order whose last post ended without an answer may be at the server under the number
      // it had: it goes again under that number instead of a new one.
      QString numero;
      if (co_await PedidoOutbox::emCurso(id)) {
        numero = id;
      } else {
        const std::optional<QString> novo = co_await atualizarFaixa(id);
        if (!self) co_return resultado;
        if (!novo || novo->isEmpty() || novo->contains(QStringLiteral("ERRO:"))) {
          publicar(PedidoEnviarStatus::loaded);
          resultado.tipo = ResultadoEnvio::Tipo::mensagem;
          resultado.mensagem = kFalhaFaixaTente;
          break;
        }
        numero = *novo;
      }

      const std::optional<QList<QVariantMap>> itens = co_await buscarItemsPedido(numero);
      if (!self) co_return resultado;
      if (!itens)
        throw EnvioInterrompido(QStringLiteral("Falha ao buscar os itens do pedido ") + numero);
      emit progresso(QStringLiteral("Montando o Pedido ") + numero);

      const std::optional<QList<QVariantMap>> deptos = co_await buscarDepto(numero);
      if (!self) co_return resultado;
      if (!deptos)
        throw EnvioInterrompido(QStringLiteral("Falha ao buscar as observações do pedido ") +
                                numero);
      const std::optional<QVariantMap> endereco = co_await buscarEPP(numero);
      if (!self) co_return resultado;

      DadosPedido dados;
      dados.numero = numero;
      dados.pedido = pedido;
      dados.itens = *itens;
      dados.departamentos = *deptos;
      dados.endereco = endereco;
      dados.codigoVendedor = Util::codigoVendedor();
      dados.idEmpresa = Util::idEmpresa();
      OpcoesRegistros opcoes;
      opcoes.novoFormato = BOX.read(QStringLiteral("novopedido")).toBool();
      CorpoPedido corpo = RegistrosPedido::montar(dados, opcoes);

      emit progressoFechado();
      emit progresso(QStringLiteral("Enviando o Pedido ") + numero);
      const bool aceito = co_await envio_.postar(std::move(corpo), numero);
      if (!self) co_return resultado;
      if (aceito) {
        // "ultimopedido" is where the next numbering starts looking; the store saves it a moment
        // later. Should the program die before that, the next number starts lower and moves on
        // past every number an order holds, so the hint can be stale but never wrong.
        BOX.write(QStringLiteral("ultimopedido"), numero);
        co_await confirmarEnvioPedido(numero);
        if (!self) co_return resultado;
        numeros.append(numero);
      }
      emit progressoFechado();
    }
    if (resultado.tipo != ResultadoEnvio::Tipo::mensagem) {
      publicar(PedidoEnviarStatus::loaded);
      resultado.tipo = ResultadoEnvio::Tipo::enviados;
    }
    resultado.numeros = numeros;
  } catch (const RepositoryException& e) {
    falha = e.message();
  } catch (const RegistroPedidoException& e) {
    falha = e.message();
  } catch (const EnvioInterrompido& e) {
    falha = e.msg;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao enviar os pedidos"), QString::fromUtf8(e.what()));
    falha = QStringLiteral("Falha ao Enviar o pedido");
  }
  if (!self) co_return resultado;
  enviando_ = false;
  if (!falha.isEmpty()) {
    // Nothing after the failing order was sent, and nothing unconfirmed counts as sent.
    emit progressoFechado();
    DiagnosticLog::line(QStringLiteral("Envio de pedidos interrompido"), falha);
    publicarErro(falha);
    resultado = ResultadoEnvio{ResultadoEnvio::Tipo::nenhum, numeros, falha};
  }
  co_return resultado;
}
