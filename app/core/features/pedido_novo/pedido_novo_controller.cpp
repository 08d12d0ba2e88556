#include "features/pedido_novo/pedido_novo_controller.h"

#include <qcoro/qcorotimer.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <chrono>
#include <functional>

#include "exceptions/registro_pedido_exception.h"
#include "exceptions/repository_exception.h"
#include "extensions/formatter_extension.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/pedido_outbox.h"
#include "local/sqlite_connection.h"
#include "local/sqlite_savepoint.h"
#include "local/sqlite_statement.h"
#include "pdf/documento.h"
#include "pedido/registros_pedido.h"
#include "util/diagnostic_log.h"
#include "util/util.h"

namespace {

using namespace std::chrono_literals;

// Always handed to DatabaseHelper::run as a named object (g++ 12 and lambdas inside co_await).
using Trabalho = std::function<QVariant(SqliteConnection&)>;

const QString kPedidoComCliente = QStringLiteral(
    "select p.*,c.nome, c.cpf_cnpj, c.DESC01 AS ST from pedidos p inner join clientes c on "
    "c.codcli = p.cliente where p.id= ? order by datapedido desc");
const QString kDeptos = QStringLiteral(
    "SELECT DISTINCT D.*, O.obs FROM DEPTO D LEFT JOIN OBSPEDIDO O on O.nome = D.nome and "
    "O.id_pedido = ? ");
const QString kEpp =
    QStringLiteral("select * FROM EPPPEDIDO WHERE id_pedido = ?  AND id_cliente = ? ");
const QString kPrecosProduto = QStringLiteral(
    "select p.tbpreco,p.valor, p.desc2 st from TABPRECO p inner join negocia n on trim(n.nome) = "
    "trim(p.tbpreco) where cast(idprod as int) = ? group by tbpreco");

const QString kFalhaAlterar = QStringLiteral("Falha ao Alterar o pedido");
const QString kFalhaEnviar = QStringLiteral("Falha ao Enviar o pedido");
const QString kFalhaFaixaTente = QStringLiteral("Falha ao buscar Faixa, tente novamente.");

QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

// A decimal written by this system or imported: "," read as ".". Absent when not a number.
std::optional<double> decimal(const QVariant& v) {
  QString t = texto(v).trimmed();
  t.replace(u',', u'.');
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

// The shortest text that reads back as the same number, with a digit after the point
// ("12.5", "10.0").
QString decimalCurto(double v) {
  QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
  if (!t.contains(u'.')) t += QStringLiteral(".0");
  return t;
}

// Rows of a query on the database thread; unlike customQueryAllRows, a failure is thrown: the
// editor must not show an unreadable order as an empty one, nor send it without its notes.
QCoro::Task<QList<QVariantMap>> consultar(QString sql, QVariantList args) {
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

// The price of a product under a negotiation from its rows of TABPRECO: price plus ST; absent
// when the table has no row for it or its values do not read as numbers.
std::optional<double> precoNaTabela(const QVariantList& linhas, const QString& tabela) {
  for (const QVariant& l : linhas) {
    const QVariantMap row = l.toMap();
    if (texto(row.value(QStringLiteral("tbpreco"))).trimmed() != tabela.trimmed()) continue;
    const auto valor = decimal(row.value(QStringLiteral("valor")));
    const auto st = decimal(row.value(QStringLiteral("st")));
    if (!valor || !st) return std::nullopt;
    return *valor + *st;
  }
  return std::nullopt;
}

void executar(SqliteConnection& c, const QString& sql, const QVariantList& args) {
  SqliteStatement st = c.prepare(sql);
  st.bindAll(args);
  st.run();
}

}  // namespace

PedidoNovoController::PedidoNovoController(std::shared_ptr<PedidoRepository> repository,
                                           QObject* parent)
    : Controller<PedidoNovoState>(PedidoNovoState{}, parent),
      repository_(repository),
      envio_(repository, this,
             {[this] { publicar(PedidoNovoStatus::loading); },
              [this] { publicar(PedidoNovoStatus::loaded); },
              [this](const QString& m) { publicarErro(m); }}) {}

void PedidoNovoController::publicar(PedidoNovoStatus status) {
  emitState(state().copyWith({.status = status}));
}

void PedidoNovoController::publicarErro(const QString& mensagem) {
  emitState(state().copyWith({.status = PedidoNovoStatus::error, .errorMessage = mensagem}));
}

double PedidoNovoController::despesasFixas() {
  const QVariant stored = BOX.read(QStringLiteral("auth"));
  if (stored.typeId() != QMetaType::QString) return 0;
  const QJsonValue v = QJsonDocument::fromJson(stored.toString().toUtf8())
                           .object()
                           .value(QStringLiteral("desp_fixas"));
  if (v.isDouble()) return v.toDouble();
  return decimal(v.toString()).value_or(0);
}

bool PedidoNovoController::bloqueioCredito() {
  try {
    return Util::AUTH().blq_credito_cliente.value_or(QString()) == u"1";
  } catch (const std::exception&) {
    return true;  // an unreadable session: the check runs (and fails closed)
  }
}

void PedidoNovoController::setNome(const QString& nome) {
  // Part of the record, but not a step of its own: the next record published carries it.
  PedidoNovoState s = state();
  s.nome = nome;
  setStateQuietly(std::move(s));
}

const QStringList& PedidoNovoController::opcoesOrdenacao() {
  static const QStringList opcoes = {
      QStringLiteral("Original"),       QStringLiteral("Descrição ASC"),
      QStringLiteral("Descrição DESC"), QStringLiteral("Código ASC"),
      QStringLiteral("Código DESC"),
  };
  return opcoes;
}

QString PedidoNovoController::clausulaOrdenacao(const QString& opcao) {
  if (opcao == u"Descrição ASC") return QStringLiteral("order by p.nome asc");
  if (opcao == u"Descrição DESC") return QStringLiteral("order by p.nome desc");
  // Codes are digits kept as text: ordered by their number, so that 2 comes before 10.
  if (opcao == u"Código ASC") return QStringLiteral("order by cast(p.codigo as integer) asc");
  if (opcao == u"Código DESC") return QStringLiteral("order by cast(p.codigo as integer) desc");
  return QStringLiteral("order by dt_lan asc");
}

double PedidoNovoController::calcularSoma(const QList<QVariantMap>& items) {
  double soma = 0;
  for (const QVariantMap& i : items) {
    const double valor = decimal(i.value(QStringLiteral("valor"))).value_or(0);
    const double qtde = decimal(i.value(QStringLiteral("qtde"))).value_or(0);
    soma += valor * qtde;
  }
  return soma;
}

QCoro::Task<void> PedidoNovoController::buscarItemsPedido(QString id, QString ordem, QString pgto) {
  QPointer<PedidoNovoController> self(this);
  const quint64 ticket = cargas_.next();
  emitState(state().copyWith({.status = PedidoNovoStatus::loading, .orderSelecionado = ordem}));
  co_await QCoro::sleepFor(200ms);
  if (!self || !cargas_.isNewest(ticket)) co_return;

  QList<QVariantMap> itens;
  QList<QVariantMap> prazos;
  try {
    const QString sqlItens = QStringLiteral(
                                 "select distinct pi.*, p.nome, p.codigo, p.desc2 emb  from "
                                 "pedidos_itens pi left join produtos p on p.codigo = "
                                 "pi.cod_produto where id_pedido = ? ") +
                             clausulaOrdenacao(ordem);
    const QVariantList porId = {id};
    itens = co_await consultar(sqlItens, porId);
    if (!self || !cargas_.isNewest(ticket)) co_return;
    // A term is offered once the total reaches its minimum, and never when a negotiation of any
    // item rules it out.
    const QString sqlPrazos = QStringLiteral(
        "select distinct * from prazos where cast(vlrmin as REAL)  <= ? and nome not in ( select "
        "distinct pag from negprazo inner join pedidos_itens on neg = nome_negoc where id_pedido "
        "= ? )");
    const QVariantList args = {calcularSoma(itens), id};
    prazos = co_await consultar(sqlPrazos, args);
    if (!self || !cargas_.isNewest(ticket)) co_return;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar os itens do pedido"),
                        QString::fromUtf8(e.what()));
    if (self && cargas_.isNewest(ticket)) {
      publicarErro(QStringLiteral("Falha ao buscar os itens do pedido"));
      publicar(PedidoNovoStatus::loaded);
    }
    co_return;
  }

  // The term to select again: the one asked for, else the one selected before, when it is still
  // among the eligible ones.
  QString procurado = pgto;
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
  // it selected: one record, whatever order the database's answers come in.
  QVariantMap selecionado;
  std::optional<QString> falha;
  if (reaplicar) {
    int alterados = 0;
    try {
      const QVariantMap valores = {
          {QStringLiteral("id"), id},
          {QStringLiteral("forma_pagamento"), texto(reaplicar->value(QStringLiteral("nome")))}};
      alterados = co_await DatabaseHelper::instance().update(valores);
    } catch (const std::exception& e) {
      DiagnosticLog::line(QStringLiteral("Falha ao gravar Forma de Pagamento"),
                          QString::fromUtf8(e.what()));
    }
    if (!self || !cargas_.isNewest(ticket)) co_return;
    if (alterados > 0)
      selecionado = *reaplicar;
    else
      falha = QStringLiteral("Falha ao gravar Forma de Pagamento");
  }
  emitState(state().copyWith({.status = PedidoNovoStatus::loaded,
                              .errorMessage = falha,
                              .items = itens,
                              .prazoSelecionado = selecionado,
                              .prazos = prazos}));
}

QCoro::Task<void> PedidoNovoController::selecionarForma(QVariantMap prazo, QString id) {
  if (prazo.isEmpty()) co_return;
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  int alterados = 0;
  try {
    const QVariantMap valores = {
        {QStringLiteral("id"), id},
        {QStringLiteral("forma_pagamento"), texto(prazo.value(QStringLiteral("nome")))}};
    alterados = co_await DatabaseHelper::instance().update(valores);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao gravar Forma de Pagamento"),
                        QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  if (alterados <= 0) {
    emitState(
        state().copyWith({.status = PedidoNovoStatus::loaded,
                          .errorMessage = QStringLiteral("Falha ao gravar Forma de Pagamento")}));
  } else {
    emitState(state().copyWith({.status = PedidoNovoStatus::loaded, .prazoSelecionado = prazo}));
  }
}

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

QCoro::Task<std::optional<int>> PedidoNovoController::deletarProdutoPedido(QString id,
                                                                           QString codigo,
                                                                           QString ordem) {
  QPointer<PedidoNovoController> self(this);
  int removidos = 0;
  try {
    const QVariantList args = {id, codigo};
    removidos = co_await DatabaseHelper::instance().deleteCustom(
        QStringLiteral("pedidos_itens"), QStringLiteral("id_pedido = ? AND cod_produto = ?"), args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao remover o produto do pedido"),
                        QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
  if (!self) co_return removidos;
  if (removidos > 0) co_await buscarItemsPedido(id, ordem);
  co_return removidos;
}

QCoro::Task<QVariantMap> PedidoNovoController::buscarProdutoPedido(QString codigo, QString qtde) {
  try {
    const QString sql = QStringLiteral(
        "select `codigo`,`nome`,`descricao`,`desc1`,  desc2,`desc3`,`desc4`,`undcons` from "
        "PRODUTOS where codigo = ?");
    const QVariantList args = {codigo};
    const Row p = co_await DatabaseHelper::instance().queryFirstSelect(sql, args);
    QVariantMap produto;
    for (const char* coluna : {"codigo", "nome", "descricao", "desc1", "desc3", "desc4", "undcons"})
      produto.insert(QString::fromLatin1(coluna), p.value(QString::fromLatin1(coluna)));
    produto.insert(QStringLiteral("desc2"), qtde);
    produto.insert(QStringLiteral("multi"), p.value(QStringLiteral("desc2")));
    co_return produto;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao localizar produto do pedido"),
                        QString::fromUtf8(e.what()));
  }
  co_return QVariantMap();
}

QCoro::Task<int> PedidoNovoController::removerPedido(QString id) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  int alterados = 0;
  try {
    const QVariantList args = {QStringLiteral("X"), id};
    alterados = co_await DatabaseHelper::instance().updateQuery(
        QStringLiteral("UPDATE pedidos SET  situacao = ? WHERE id = ? "), args);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao excluir o pedido"), QString::fromUtf8(e.what()));
    alterados = 0;
  }
  if (self) publicar(PedidoNovoStatus::loaded);
  co_return alterados;
}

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
    const QVariantList args = {nova, id};
    const int alterados = co_await DatabaseHelper::instance().updateQuery(
        QStringLiteral("UPDATE pedidos SET situacao = ? WHERE id = ?"), args);
    if (!self) co_return std::nullopt;
    if (alterados <= 0 && isVenda != u"V") {
      DiagnosticLog::line(kFalhaAlterar, QStringLiteral("nenhum pedido ") + id);
    } else {
      const QVariantList porId = {id};
      const Row pedido =
          co_await DatabaseHelper::instance().queryFirstSelect(kPedidoComCliente, porId);
      if (!self) co_return std::nullopt;
      if (!pedido.isEmpty()) {
        emitState(state().copyWith({.status = PedidoNovoStatus::loaded, .pedido = pedido}));
        co_return pedido;
      }
      DiagnosticLog::line(kFalhaAlterar, QStringLiteral("pedido não encontrado ") + id);
    }
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaAlterar, QString::fromUtf8(e.what()));
  }
  if (!self) co_return std::nullopt;
  publicarErro(kFalhaAlterar);
  publicar(PedidoNovoStatus::loaded);
  co_return std::nullopt;
}

QCoro::Task<QList<QVariantMap>> PedidoNovoController::buscarDepto(QString id) {
  const QVariantList args = {id};
  co_return co_await DatabaseHelper::instance().customQueryAllRows(kDeptos, args);
}

QCoro::Task<qint64> PedidoNovoController::inserirObs(QString textoObs, std::optional<QString> id,
                                                     QString depto, QString sigla) {
  if (textoObs.isEmpty()) co_return 0;
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  if (!id) {
    publicar(PedidoNovoStatus::loaded);
    co_return 0;
  }
  qint64 linha = 0;
  try {
    const QString pedido = *id;
    // The old note goes only together with the new one's arrival.
    Trabalho t = [pedido, textoObs, depto, sigla](SqliteConnection& c) {
      SqliteSavepoint sp(c, QStringLiteral("inserir_obs"));
      executar(c, QStringLiteral("DELETE FROM OBSPEDIDO WHERE id_pedido = ? AND nome = ?"),
               {pedido, depto});
      executar(c,
               QStringLiteral("INSERT INTO OBSPEDIDO (id_pedido, obs, sigla, nome) VALUES (?, ?, "
                              "?, ?)"),
               {pedido, textoObs, sigla, depto});
      const qint64 rowid = c.lastInsertRowId();
      sp.commit();
      return QVariant(rowid);
    };
    linha = (co_await DatabaseHelper::instance().run(std::move(t))).toLongLong();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao gravar a OBS do pedido"),
                        QString::fromUtf8(e.what()));
    linha = 0;
  }
  if (self) publicar(PedidoNovoStatus::loaded);
  co_return linha;
}

QCoro::Task<std::optional<qint64>> PedidoNovoController::salvarEPP(QString id, QString cpfCnpj,
                                                                   QVariantMap endereco) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  endereco.insert(QStringLiteral("id_pedido"), id);
  endereco.insert(QStringLiteral("id_cliente"), cpfCnpj);
  try {
    const QStringList colunas = DatabaseHelper::colunas(QStringLiteral("EPPPEDIDO"));
    // The old address goes only together with the new one's arrival.
    Trabalho t = [id, cpfCnpj, endereco, colunas](SqliteConnection& c) {
      SqliteSavepoint sp(c, QStringLiteral("salvar_epp"));
      executar(c, QStringLiteral("DELETE FROM EPPPEDIDO WHERE id_pedido = ? AND id_cliente = ?"),
               {id, cpfCnpj});
      QStringList cols, marcas;
      QVariantList valores;
      for (const QString& col : colunas) {
        if (!endereco.contains(col)) continue;
        cols.append(col);
        marcas.append(QStringLiteral("?"));
        valores.append(endereco.value(col));
      }
      executar(c,
               QStringLiteral("INSERT INTO EPPPEDIDO (") + cols.join(u',') +
                   QStringLiteral(") VALUES (") + marcas.join(u',') + u')',
               valores);
      const qint64 rowid = c.lastInsertRowId();
      sp.commit();
      return QVariant(rowid);
    };
    const qint64 linha = (co_await DatabaseHelper::instance().run(std::move(t))).toLongLong();
    if (!self) co_return std::nullopt;
    if (linha > 0) {
      publicar(PedidoNovoStatus::loaded);
      co_return linha;
    }
    emitState(state().copyWith({.status = PedidoNovoStatus::loaded,
                                .errorMessage = QStringLiteral("Falha ao salvar o EPP")}));
    co_return std::nullopt;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao salvar o EPP"), QString::fromUtf8(e.what()));
  }
  if (!self) co_return std::nullopt;
  publicarErro(kFalhaAlterar);
  publicar(PedidoNovoStatus::loaded);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QVariantMap>> PedidoNovoController::buscarEPP(QString id,
                                                                        QString cpfCnpj) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  try {
    const QVariantList args = {id, cpfCnpj};
    const Row row = co_await DatabaseHelper::instance().queryFirstSelect(kEpp, args);
    if (!self) co_return std::nullopt;
    publicar(PedidoNovoStatus::loaded);
    if (row.contains(QStringLiteral("cep"))) co_return row;
    co_return std::nullopt;
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar EPP do pedido"),
                        QString::fromUtf8(e.what()));
  }
  if (self)
    emitState(state().copyWith({.status = PedidoNovoStatus::loaded,
                                .errorMessage = QStringLiteral("Falha ao buscar EPP do pedido")}));
  co_return std::nullopt;
}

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
    DiagnosticLog::line(QStringLiteral("Falha ao Buscar o CEP"), QString::fromUtf8(e.what()));
    falha = QStringLiteral("Falha ao Buscar o CEP");
  }
  if (self) publicarErro(falha);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QList<QVariantMap>>> PedidoNovoController::buscarNegociacao() {
  try {
    const QString sql = QStringLiteral("SELECT DISTINCT nome FROM NEGOCIA WHERE 1=1  ");
    const QVariantList semArgs;
    co_return co_await consultar(sql, semArgs);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao buscar as negociações"),
                        QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<PedidoNovoController::TrocaNegociacao> PedidoNovoController::alterarNegociacao(
    QString de, QString id, QString para) {
  QPointer<PedidoNovoController> self(this);
  TrocaNegociacao resultado;
  // The back office pads negotiation names; items carry them as the price tables write them.
  de = de.trimmed();
  para = para.trimmed();
  try {
    // Moving and re-pricing are one change: an item is never left under a negotiation whose
    // table did not price it.
    Trabalho t = [de, id, para](SqliteConnection& c) {
      SqliteSavepoint sp(c, QStringLiteral("trocar_negociacao"));
      QString filtro;
      QVariantList porItem = {id};
      if (!de.isEmpty()) {
        filtro = QStringLiteral(" AND trim(nome_negoc) = ?");
        porItem.append(de);
      }
      struct Item {
        QString codigo, nome, negociacao;
      };
      QList<Item> itens;
      {
        SqliteStatement st = c.prepare(
            QStringLiteral("select pi.cod_produto, pi.nome_negoc, p.nome from pedidos_itens pi "
                           "left join produtos p on p.codigo = pi.cod_produto where "
                           "pi.id_pedido = ?") +
            QString(filtro).replace(QStringLiteral("nome_negoc"), QStringLiteral("pi.nome_negoc")));
        st.bindAll(porItem);
        while (st.step()) {
          const QVariantMap r = st.row();
          itens.append({texto(r.value(QStringLiteral("cod_produto"))),
                        texto(r.value(QStringLiteral("nome"))),
                        texto(r.value(QStringLiteral("nome_negoc")))});
        }
      }
      QVariantList mover = {para};
      mover.append(porItem);
      executar(
          c, QStringLiteral("UPDATE pedidos_itens SET nome_negoc = ? WHERE id_pedido = ?") + filtro,
          mover);
      const int movidos = c.changes();
      QStringList semPreco;
      if (movidos > 0) {
        for (const Item& item : itens) {
          QVariantList linhas;
          SqliteStatement precos = c.prepare(kPrecosProduto);
          precos.bindAll({item.codigo.toLongLong()});
          while (precos.step()) linhas.append(precos.row());

          const std::optional<double> novo = precoNaTabela(linhas, para);
          if (novo && *novo > 0) {
            const QString v = decimalCurto(*novo);
            executar(c,
                     QStringLiteral("UPDATE pedidos_itens SET valor = ? , custo = ? WHERE "
                                    "id_pedido = ? and cod_produto = ?"),
                     {v, v, id, item.codigo});
            continue;
          }
          const std::optional<double> antigo =
              de.isEmpty() ? std::nullopt : precoNaTabela(linhas, de);
          if (antigo && *antigo > 0) {
            const QString v = decimalCurto(*antigo);
            executar(c,
                     QStringLiteral("UPDATE pedidos_itens SET valor = ? , custo = ?, nome_negoc "
                                    "= ? WHERE id_pedido = ? and cod_produto = ?"),
                     {v, v, de, id, item.codigo});
            continue;
          }
          // Neither table prices it: it stays as it was, under the negotiation that priced it.
          executar(c,
                   QStringLiteral("UPDATE pedidos_itens SET nome_negoc = ? WHERE id_pedido = ? "
                                  "and cod_produto = ?"),
                   {item.negociacao, id, item.codigo});
          semPreco.append(item.nome.isEmpty() ? item.codigo : item.nome);
        }
      }
      sp.commit();
      QVariantMap r;
      r.insert(QStringLiteral("movidos"), movidos);
      r.insert(QStringLiteral("semPreco"), semPreco);
      return QVariant(r);
    };
    const QVariantMap r = (co_await DatabaseHelper::instance().run(std::move(t))).toMap();
    resultado.movidos = r.value(QStringLiteral("movidos")).toInt();
    resultado.semPreco = r.value(QStringLiteral("semPreco")).toStringList();
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao trocar a negociação"),
                        QString::fromUtf8(e.what()));
    resultado.falhou = true;
    if (self) {
      publicarErro(QStringLiteral("Falha ao trocar a negociação, nenhum item foi alterado."));
      publicar(PedidoNovoStatus::loaded);
    }
    co_return resultado;
  }
  if (!self || resultado.movidos == 0) co_return resultado;
  co_await buscarItemsPedido(id, state().orderSelecionado);
  co_return resultado;
}

QCoro::Task<std::optional<int>> PedidoNovoController::confirmarEnvioPedido(QString numero) {
  if (numero.isEmpty()) co_return std::nullopt;
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  try {
    // Sent, and out of the record of orders on their way, together.
    const int alterados = co_await PedidoOutbox::confirmar(numero);
    if (!self) co_return std::nullopt;
    if (alterados > 0) co_return alterados;
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaAlterar, QString::fromUtf8(e.what()));
  }
  if (self)
    emitState(
        state().copyWith({.status = PedidoNovoStatus::loaded, .errorMessage = kFalhaAlterar}));
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> PedidoNovoController::enviarPedido(CorpoPedido corpo,
                                                                       QString numero) {
  QPointer<PedidoNovoController> self(this);
  publicar(PedidoNovoStatus::loading);
  QString falha;
  try {
    const bool aceito = co_await envio_.postar(std::move(corpo), numero);
    if (!self) co_return std::nullopt;
    if (aceito) {
      const std::optional<int> marcados = co_await confirmarEnvioPedido(numero);
      if (!self) co_return std::nullopt;
      if (marcados)
        co_return QStringLiteral("Pedido ") + numero + QStringLiteral(" enviado com sucesso!");
      falha = kFalhaEnviar;
    } else {
      // Refused: it stays unsent with its number, to be sent again.
      falha = QStringLiteral("Pedido ") + numero +
              QStringLiteral(" não foi aceito pelo servidor, tente novamente.");
    }
  } catch (const RepositoryException& e) {
    falha = e.message();
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaEnviar, QString::fromUtf8(e.what()));
    falha = kFalhaEnviar;
  }
  if (!self) co_return std::nullopt;
  publicarErro(falha);
  publicar(PedidoNovoStatus::loaded);
  co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> PedidoNovoController::gerarPdfPedido(QVariantMap pedido,
                                                                      double despesasFixas,
                                                                      bool isDownload) {
  QPointer<PedidoNovoController> self(this);
  if (!state().items) {
    DiagnosticLog::line(QStringLiteral("PDF do pedido sem itens carregados"));
    publicar(PedidoNovoStatus::loaded);
    co_return std::nullopt;
  }
  const QList<QVariantMap> itens = *state().items;
  const QString prazo =
      texto(state().prazoSelecionado.value_or(QVariantMap()).value(QStringLiteral("desc")));
  publicar(PedidoNovoStatus::loading);
  Documento documento(abrir_);
  std::optional<bool> r;
  try {
    r = co_await documento.generatedPdfTable(isDownload, itens, pedido, prazo, despesasFixas);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao gerar o PDF do pedido"),
                        QString::fromUtf8(e.what()));
    r.reset();
  }
  if (self) publicar(PedidoNovoStatus::loaded);
  co_return r;
}

QCoro::Task<std::optional<QString>> PedidoNovoController::atualizarFaixa(QString id) {
  co_return co_await envio_.atualizarFaixa(id, std::nullopt);
}

QCoro::Task<bool> PedidoNovoController::atualizarFaixaOnline(QString antigo, QString novo) {
  co_return co_await envio_.atualizarFaixaOnline(antigo, novo);
}

QCoro::Task<std::optional<QString>> PedidoNovoController::buscarFaixaOnline() {
  co_return co_await envio_.buscarFaixaOnline();
}

QCoro::Task<bool> PedidoNovoController::validarSaldoCompra(QString id) {
  co_return co_await envio_.validarSaldoCompra(id);
}

QCoro::Task<PedidoNovoController::Transmissao> PedidoNovoController::transmitirPedido(
    QVariantMap pedido) {
  using Tipo = Transmissao::Tipo;
  if (transmitindo_) co_return Transmissao{Tipo::emAndamento, {}, {}};
  QPointer<PedidoNovoController> self(this);
  transmitindo_ = true;
  // However the send ends (also by an exception), another one may start afterwards.
  struct Liberar {
    QPointer<PedidoNovoController> c;
    ~Liberar() {
      if (c) c->transmitindo_ = false;
    }
  } liberar{self};
  Transmissao r;
  // Every stop leaves a non-loading status behind: the loader must close.
  auto parar = [&](Tipo tipo, const QString& mensagem) {
    r.tipo = tipo;
    r.mensagem = mensagem;
    if (self && state().status == PedidoNovoStatus::loading) publicar(PedidoNovoStatus::loaded);
  };
  bool progressoAberto = false;
  try {
    const QString id = texto(pedido.value(QStringLiteral("id")));
    const QString envio = texto(pedido.value(QStringLiteral("envio")));
    const QString situacao = texto(pedido.value(QStringLiteral("situacao")));
    const QString cpf = texto(pedido.value(QStringLiteral("cpf_cnpj")));

    // Credit: only an order not yet sent, and only when the company asks for it.
    if (bloqueioCredito() && envio != u"E") {
      const bool saldo = co_await envio_.validarSaldoCompra(id);
      if (!self) co_return r;
      if (!saldo) {
        parar(Tipo::erro, PedidoEnvioService::kSemLimite);
        co_return r;
      }
    }

    // The term of the header: the one selected on screen; when the stored term has dropped out
    // of the eligible ones, the stored one (the order was made under it). Stored means as the
    // database has it now: the screen's record still carries the term it was opened with, also
    // after the representative chose another one.
    QString prazo =
        texto(state().prazoSelecionado.value_or(QVariantMap()).value(QStringLiteral("nome")));
    if (prazo.isEmpty()) {
      const QVariantList porId = {id};
      const QList<QVariantMap> gravado = co_await consultar(
          QStringLiteral("select forma_pagamento from pedidos where id = ?"), porId);
      if (!self) co_return r;
      if (!gravado.isEmpty())
        prazo = texto(gravado.first().value(QStringLiteral("forma_pagamento")));
    }
    const QList<QVariantMap> itens = state().items.value_or(QList<QVariantMap>());
    if (prazo.isEmpty()) {
      parar(Tipo::erro, QStringLiteral("Nenhuma Forma de Pagamento selecionada, verifique!"));
      co_return r;
    }
    if (itens.isEmpty()) {
      parar(Tipo::erro, QStringLiteral("Nenhum produto na lista, verifique!"));
      co_return r;
    }

    OpcoesRegistros opcoes;
    opcoes.alfabeto = OpcoesRegistros::Alfabeto::urlSeguro;
    opcoes.fontePrazo = OpcoesRegistros::FontePrazo::selecionado;
    opcoes.observacoes = OpcoesRegistros::Observacoes::soComNota;
    opcoes.novoFormato = BOX.read(QStringLiteral("novopedido")).toBool();

    DadosPedido dados;
    dados.pedido = pedido;
    dados.prazoSelecionado = prazo;
    dados.itens = itens;
    dados.codigoVendedor = Util::codigoVendedor();
    dados.idEmpresa = Util::idEmpresa();

    // Before anything changes: every record of this order must be writable. (The number field is
    // checked once the number is known; the rest does not depend on it.)
    {
      const QVariantList porId = {id};
      dados.departamentos = co_await consultar(kDeptos, porId);
      if (!self) co_return r;
      const QVariantList porIdCpf = {id, cpf};
      const QList<QVariantMap> epp = co_await consultar(kEpp, porIdCpf);
      if (!self) co_return r;
      if (!epp.isEmpty()) dados.endereco = epp.first();
      DadosPedido ensaio = dados;
      ensaio.numero = QStringLiteral("1");
      try {
        RegistrosPedido::cabecalho(ensaio, opcoes);
        RegistrosPedido::itens(ensaio, opcoes);
        RegistrosPedido::observacoes(ensaio, opcoes);
        RegistrosPedido::endereco(ensaio, opcoes);
      } catch (const RegistroPedidoException& e) {
        DiagnosticLog::line(QStringLiteral("Pedido não montado"), e.message());
        // The trial ran under a stand-in number: the message names the order as the screen does.
        static const QRegularExpression ensaioNumero(QStringLiteral("^Pedido 1(?=[ :])"));
        parar(Tipo::erro,
              QString(e.message()).replace(ensaioNumero, QStringLiteral("Pedido ") + id));
        co_return r;
      }
    }

    // The number: the server's, the range's, or the one it has.
    const std::optional<QString> numero = co_await envio_.numeroParaEnvio(id, envio);
    if (!self) co_return r;
    if (!numero || numero->isEmpty() || numero->contains(QStringLiteral("ERRO:"))) {
      parar(Tipo::informacao, kFalhaFaixaTente);
      co_return r;
    }
    if (*numero != id) {
      QVariantMap renumerado = pedido;
      renumerado.insert(QStringLiteral("id"), *numero);
      r.pedido = renumerado;
    }
    if (numero->size() >= 12) {
      parar(Tipo::informacao, kFalhaFaixaTente + QStringLiteral(" Pedido não alterado"));
      co_return r;
    }
    // The field must hold the number (a range number wider than 6 without "Novo Formato").
    try {
      RegistrosPedido::campoNumero(*numero, opcoes.novoFormato);
    } catch (const RegistroPedidoException& e) {
      parar(Tipo::erro, e.message());
      co_return r;
    }

    const std::optional<QVariantMap> venda =
        co_await transformarPedido(*numero, situacao, QStringLiteral("V"));
    if (!self) co_return r;
    if (!venda) {
      parar(Tipo::erro,
            QStringLiteral("Falha ao transformar em Venda, verifique e tente novamente!"));
      co_return r;
    }
    r.pedido = *venda;

    emit progresso(QStringLiteral("Montando o Pedido ") + *numero);
    progressoAberto = true;
    const QVariantList porNumero = {*numero};
    dados.departamentos = co_await consultar(kDeptos, porNumero);
    if (!self) co_return r;
    const QVariantList porNumeroCpf = {*numero, cpf};
    const QList<QVariantMap> epp = co_await consultar(kEpp, porNumeroCpf);
    if (!self) co_return r;
    dados.endereco.reset();
    if (!epp.isEmpty()) dados.endereco = epp.first();
    dados.numero = *numero;
    dados.pedido = *venda;
    CorpoPedido corpo = RegistrosPedido::montar(dados, opcoes);

    // Where the next numbering starts looking; a stale hint is harmless (see the bulk send).
    BOX.write(QStringLiteral("ultimopedido"), *numero);
    emit progressoFechado();
    progressoAberto = false;
    const std::optional<QString> enviado = co_await enviarPedido(std::move(corpo), *numero);
    if (!self) co_return r;
    if (enviado) {
      r.tipo = Tipo::enviado;
      r.mensagem = *enviado;
    } else {
      r.tipo = Tipo::jaInformado;
    }
    co_return r;
  } catch (const RegistroPedidoException& e) {
    r.tipo = Tipo::erro;
    r.mensagem = e.message();
  } catch (const RepositoryException& e) {
    r.tipo = Tipo::erro;
    r.mensagem = e.message();
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaEnviar, QString::fromUtf8(e.what()));
    r.tipo = Tipo::erro;
    r.mensagem = kFalhaEnviar;
  }
  if (!self) co_return r;
  if (progressoAberto) emit progressoFechado();
  DiagnosticLog::line(QStringLiteral("Envio do pedido interrompido"), r.mensagem);
  parar(r.tipo, r.mensagem);
  co_return r;
}
