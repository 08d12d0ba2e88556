#include "pedido/envio_pedido.h"

#include <qcoro/qcorotimer.h>

#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>

#include "exceptions/envio_pedido_exception.h"
#include "exceptions/registro_pedido_exception.h"
#include "exceptions/repository_exception.h"
#include "local/box.h"
#include "local/database_helper.h"
#include "local/sessao.h"
#include "local/settings_keys.h"
#include "local/sqlite_savepoint.h"
#include "pedido/credito_cliente.h"
#include "pedido/numeracao_pedido.h"
#include "pedido/pedido_banco.h"
#include "pedido/pedido_outbox.h"
#include "pedido/registros_pedido.h"
#include "rest_cliente/api_errors.h"
#include "util/diagnostic_log.h"

const QString EnvioPedido::kFalhaFaixaEnviar = QStringLiteral("Falha ao buscar a faixa");
const QString EnvioPedido::kFalhaFaixaTente =
    QStringLiteral("Falha ao buscar Faixa, tente novamente.");
const QString EnvioPedido::kFalhaAtualizar = QStringLiteral("Falha ao Atualizar a faixa do pedido");
const QString EnvioPedido::kFalhaEnviar = QStringLiteral("Falha ao Enviar o pedido");

namespace {

using Tipo = EnvioPedido::Resultado::Tipo;
using DbJob = std::function<QVariant(SqliteConnection&)>;

QString texto(const QVariant& v) {
  return v.isNull() ? QString() : v.toString();
}

EnvioPedido::Resultado parada(Tipo tipo, const QString& numero, const QString& mensagem) {
  EnvioPedido::Resultado r;
  r.tipo = tipo;
  r.numero = numero;
  r.mensagem = mensagem;
  return r;
}

// The options of the records each entry point writes.
OpcoesRegistros opcoesDe(EnvioPedido::Origem origem) {
  OpcoesRegistros o;
  if (origem == EnvioPedido::Origem::editor) {
    o.alfabeto = OpcoesRegistros::Alfabeto::urlSeguro;
    o.fontePrazo = OpcoesRegistros::FontePrazo::selecionado;
    o.observacoes = OpcoesRegistros::Observacoes::soComNota;
  }
  o.novoFormato = Settings::novopedido.get();
  return o;
}

QString naoCabe(const QString& numero, int largura) {
  return QStringLiteral(
             "O número do pedido %1 não cabe em %2 posições: verifique o \"Novo Formato de "
             "Pedido\" nas configurações. Pedido não enviado.")
      .arg(numero)
      .arg(largura);
}

}  // namespace

struct EnvioPedido::Lido {
  PedidoBanco::Leitura leitura;
  PedidoOutbox::Estado estado = PedidoOutbox::Estado::nenhum;
};

EnvioPedido::EnvioPedido(std::shared_ptr<ServidorPedidos> repository, QObject* owner,
                         Publisher publicacao)
    : repository_(std::move(repository)), owner_(owner), pub_(std::move(publicacao)) {}

bool EnvioPedido::aceito(const QJsonObject& resposta) {
  const QJsonValue success = resposta.value(QStringLiteral("success"));
  return success.isBool() && success.toBool();
}

bool EnvioPedido::faixaOnline() {
  const QVariant stored = Settings::auth.raw();
  if (stored.typeId() != QMetaType::QString) return false;
  const QJsonObject auth = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
  return auth.value(QStringLiteral("faixa_online")).toString() == u"1";
}

QCoro::Task<std::optional<QString>> EnvioPedido::buscarFaixaOnline() {
  QPointer<QObject> owner = owner_;
  auto repository = repository_;
  try {
    const QJsonObject resposta = co_await repository->buscarFaixaOnline();
    if (!owner) co_return std::nullopt;
    const QJsonValue proximo = resposta.value(QStringLiteral("proximo_pedido"));
    // A number, a missing key or any text that is not a decimal integer is no number at all.
    static const QRegularExpression inteiro(QStringLiteral("^-?[0-9]{1,18}$"));
    if (proximo.isString() && inteiro.match(proximo.toString()).hasMatch()) {
      const QString t = proximo.toString();
      // Stored by its value: "0120051" is order 120051, however the server wrote it.
      co_return t.startsWith(u'-') ? t : NumeracaoPedido::canonico(t).value_or(t);
    }
    const QString mensagem = ApiErrors::mensagemResposta(ApiEndpoint::pedidoOnline);
    DiagnosticLog::line(mensagem, QStringLiteral("proximo_pedido ausente ou não numérico"));
    pub_.error(mensagem);
  } catch (const RepositoryException& e) {
    if (owner) pub_.error(e.message());
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar faixa"), QString::fromUtf8(e.what()));
    if (owner) pub_.error(ApiErrors::mensagemResposta(ApiEndpoint::pedidoOnline));
  }
  co_return std::nullopt;
}

QCoro::Task<EnvioPedido::Numero> EnvioPedido::numerarDaFaixa(QString id, Origem origem,
                                                             int largura) {
  QPointer<QObject> owner = owner_;
  Numero n;
  // The bulk send says "Falha ao buscar a faixa"; the editor, the failure's own text.
  const auto semNumero = [&](const QString& falha) {
    DiagnosticLog::line(QStringLiteral("Falha ao numerar o pedido"), falha);
    if (owner) pub_.error(origem == Origem::lote ? kFalhaFaixaEnviar : falha);
    n.parada = parada(Tipo::faixa, id, kFalhaFaixaTente);
  };
  NumeracaoPedido::Calculo calculo;
  try {
    const NumeracaoPedido::Entrada entrada = NumeracaoPedido::entradaDoStore();
    auto resultado = std::make_shared<NumeracaoPedido::Calculo>();
    DbJob t = [entrada, largura, resultado](SqliteConnection& c) {
      *resultado = NumeracaoPedido::calcular(c, entrada, largura);
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(t));
    calculo = *resultado;
  } catch (const std::exception& e) {
    semNumero(QString::fromUtf8(e.what()));
    co_return n;
  }
  if (!owner) co_return n;
  if (calculo.ultimafaixa) Settings::ultimafaixa.set(*calculo.ultimafaixa);
  switch (calculo.resultado) {
    case NumeracaoPedido::Calculo::Resultado::erroFaixa:
      semNumero(calculo.numero);
      co_return n;
    case NumeracaoPedido::Calculo::Resultado::naoCabe:
      n.parada = parada(Tipo::recusado, id, naoCabe(calculo.numero, largura));
      co_return n;
    case NumeracaoPedido::Calculo::Resultado::numero:
      break;
  }
  // The last number used is on the disk before any order holds it: a program killed from here on
  // cannot make the next numbering give a number the override or the range meant to skip.
  Settings::ultimopedido.set(calculo.numero);
  if (!BOX.flush()) {
    n.parada =
        parada(Tipo::falha, id,
               QStringLiteral("Não foi possível gravar o último número de pedido usado (%1). "
                              "Nenhum pedido foi numerado; verifique o espaço em disco e "
                              "tente novamente.")
                   .arg(BOX.saveProblem()));
    co_return n;
  }
  NumeracaoPedido::Aplicacao aplicacao = NumeracaoPedido::Aplicacao::pedidoAusente;
  try {
    const QString numero = calculo.numero;
    auto resultado = std::make_shared<NumeracaoPedido::Aplicacao>();
    DbJob t = [id, numero, resultado](SqliteConnection& c) {
      *resultado = NumeracaoPedido::aplicar(c, id, numero, true);
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(t));
    aplicacao = *resultado;
  } catch (const std::exception& e) {
    semNumero(QString::fromUtf8(e.what()));
    co_return n;
  }
  if (aplicacao == NumeracaoPedido::Aplicacao::renumerado) {
    n.numero = calculo.numero;
    co_return n;
  }
  // The order itself is gone (the same words for both owners), or its number was taken meanwhile.
  const QString falha = aplicacao == NumeracaoPedido::Aplicacao::pedidoAusente
                            ? kFalhaAtualizar
                            : QStringLiteral(
                                  "O número %1 já pertence a outro pedido: pedido não "
                                  "alterado.")
                                  .arg(calculo.numero);
  DiagnosticLog::line(falha, id);
  if (owner) pub_.error(falha);
  n.parada = parada(Tipo::faixa, id, kFalhaFaixaTente);
  co_return n;
}

QCoro::Task<QHash<QString, QString>> EnvioPedido::numerarLote(QStringList ids) {
  QPointer<QObject> owner = owner_;
  QHash<QString, QString> numeros;
  reserva_.reset();
  antecipada_.reset();
  lidosLote_.clear();
  if (CreditoCliente::exigido()) co_return numeros;
  try {
    // What enviar() would number: read in one trip and checked the same way, before anything
    // changes.
    const OpcoesRegistros opcoes = opcoesDe(Origem::lote);
    struct Candidato {
      QString id;
      PedidoBanco::Leitura leitura;
    };
    auto lidos = std::make_shared<QList<Candidato>>();
    DbJob lerTodos = [ids, lidos](SqliteConnection& c) {
      for (const QString& id : ids) {
        if (PedidoOutbox::estado(c, id) != PedidoOutbox::Estado::nenhum) continue;
        PedidoBanco::Leitura l = PedidoBanco::lerParaEnvio(c, id, false, {});
        if (!l.pedido.isEmpty()) lidos->append({id, std::move(l)});
      }
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(lerTodos));
    if (!owner) co_return {};
    QStringList candidatos;
    int vistos = 0;
    for (const Candidato& lido : *lidos) {
      // A long list is checked in slices: the window keeps drawing meanwhile.
      if (++vistos % 25 == 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!owner) co_return {};
      }
      const QVariantMap& linha = lido.leitura.pedido;
      if (texto(linha.value(QStringLiteral("envio"))) == u"E" ||
          linha.value(QStringLiteral("codcli_cadastro")).isNull())
        continue;
      DadosPedido dados;
      dados.numero = lido.id;
      dados.pedido = linha;
      dados.codigoVendedor = Util::codigoVendedor();
      dados.idEmpresa = Util::idEmpresa();
      dados.itens = lido.leitura.itens;
      dados.endereco = lido.leitura.endereco;
      dados.departamentos = lido.leitura.departamentos;
      try {
        RegistrosPedido::verificar(dados, opcoes);
      } catch (const std::exception&) {
        continue;  // enviar() says why, and it holds no number
      }
      candidatos.append(lido.id);
    }
    if (candidatos.isEmpty()) co_return numeros;

    // The numbers each would get one after the other, worked out and undone.
    const int largura = NumeracaoPedido::largura(opcoes.novoFormato);
    struct Plano {
      QList<std::pair<QString, QString>> numeros;
      std::optional<QString> ultimafaixa;
    };
    auto plano = std::make_shared<Plano>();
    const NumeracaoPedido::Entrada entrada = NumeracaoPedido::entradaDoStore();
    DbJob calcular = [entrada, largura, candidatos, plano](SqliteConnection& c) {
      SqliteSavepoint sp(c, QStringLiteral("numerar_lote"));
      NumeracaoPedido::Entrada e = entrada;
      for (const QString& id : candidatos) {
        const NumeracaoPedido::Calculo n = NumeracaoPedido::calcular(c, e, largura);
        if (n.resultado != NumeracaoPedido::Calculo::Resultado::numero) break;
        if (NumeracaoPedido::aplicar(c, id, n.numero, false) !=
            NumeracaoPedido::Aplicacao::renumerado)
          break;
        if (n.ultimafaixa) {
          plano->ultimafaixa = n.ultimafaixa;
          e.ultimafaixa = *n.ultimafaixa;
        }
        e.ultimopedido = n.numero;
        plano->numeros.append({id, n.numero});
      }
      // sp is not committed: everything above is undone.
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(calcular));
    if (!owner || plano->numeros.isEmpty()) co_return numeros;

    const QString antes = Settings::ultimopedido.raw().toString();
    if (plano->ultimafaixa) Settings::ultimafaixa.set(*plano->ultimafaixa);
    // On the disk before any order takes one of them: a program killed from here on costs the
    // numbers not taken, never a number given twice.
    Settings::ultimopedido.set(plano->numeros.last().second);
    if (!BOX.flush()) {
      // Each order is numbered on its own, where the same failure is reported.
      Settings::ultimopedido.set(antes);
      co_return numeros;
    }
    reserva_ = Reserva{antes, plano->numeros.last().second, {}, {}};

    // Every order takes its number and its outbox entry in one transaction: one disk sync for
    // the whole list instead of one per order. An order that cannot take its number (changed
    // meanwhile) is left as it was and numbered on its own by enviar().
    const auto numerados = std::make_shared<QList<std::pair<QString, QString>>>();
    const QList<std::pair<QString, QString>> reservados = plano->numeros;
    DbJob aplicar = [reservados, numerados](SqliteConnection& c) {
      SqliteSavepoint sp(c, QStringLiteral("numerar_lote"));
      for (const auto& [id, numero] : reservados) {
        if (NumeracaoPedido::aplicar(c, id, numero, true) == NumeracaoPedido::Aplicacao::renumerado)
          numerados->append({id, numero});
      }
      sp.commit();
      return QVariant();
    };
    try {
      co_await DatabaseHelper::instance().run(std::move(aplicar));
    } catch (const std::exception& e) {
      // Nothing numbered (the transaction is undone): each order is numbered on its own.
      DiagnosticLog::line(QStringLiteral("Números reservados não aplicados"),
                          QString::fromUtf8(e.what()));
      numerados->clear();
    }
    QHash<QString, PedidoBanco::Leitura> leituras;
    for (const Candidato& lido : *lidos) leituras.insert(lido.id, lido.leitura);
    for (const auto& [id, numero] : *numerados) {
      numeros.insert(id, numero);
      reserva_->numerados.append({id, numero});
      // What was just read and checked is what it is sent from: nothing but this send writes a
      // numbered order until its post (the screen is held under the loader), and the records
      // carry the number, not the identifier the rows were read under.
      auto l = std::make_shared<Lido>();
      l->leitura = leituras.value(id);
      l->leitura.pedido.insert(QStringLiteral("id"), numero);
      l->estado = PedidoOutbox::Estado::emCurso;
      lidosLote_.insert(numero, l);
    }
  } catch (const std::exception& e) {
    // Nothing numbered here: each order is numbered on its own, and its failure told there.
    DiagnosticLog::line(QStringLiteral("Números dos pedidos não reservados"),
                        QString::fromUtf8(e.what()));
    numeros.clear();
  }
  co_return numeros;
}

QCoro::Task<void> EnvioPedido::devolverReserva() {
  if (!reserva_) co_return;
  const Reserva r = *reserva_;
  reserva_.reset();
  // Orders numbered above that the send never reached were never posted: they go back to the
  // identifiers they had, out of the outbox, each in one transaction (killed before this, they
  // keep their numbers and go under them with the next send).
  QList<std::pair<QString, QString>> naoAlcancados;
  std::optional<qint64> maiorTomado;
  for (const auto& [id, numero] : r.numerados) {
    if (!r.alcancados.contains(numero)) {
      naoAlcancados.append({id, numero});
      continue;
    }
    const qint64 valor = NumeracaoPedido::inteiro(numero).value_or(0);
    maiorTomado = std::max(maiorTomado.value_or(valor), valor);
  }
  auto devolvidos = std::make_shared<QSet<QString>>();
  if (!naoAlcancados.isEmpty()) {
    DbJob devolver = [naoAlcancados, devolvidos](SqliteConnection& c) {
      for (const auto& [id, numero] : naoAlcancados) {
        SqliteSavepoint sp(c, QStringLiteral("devolver_numero"));
        if (PedidoOutbox::estado(c, numero) != PedidoOutbox::Estado::emCurso) continue;
        SqliteStatement livre = c.prepare(QStringLiteral("SELECT id FROM pedidos WHERE id = ?"));
        livre.bindAll({id});
        if (livre.step()) continue;
        if (NumeracaoPedido::renumerar(c, numero, id) == 0) continue;
        c.exec(QStringLiteral("DELETE FROM app_envio_em_curso WHERE id_pedido = ?"), {numero});
        sp.commit();
        devolvidos->insert(numero);
      }
      return QVariant();
    };
    try {
      co_await DatabaseHelper::instance().run(std::move(devolver));
    } catch (const std::exception& e) {
      // Those not given back keep their numbers and go under them with the next send.
      DiagnosticLog::line(QStringLiteral("Números reservados não devolvidos"),
                          QString::fromUtf8(e.what()));
    }
    for (const auto& [id, numero] : naoAlcancados) {
      if (devolvidos->contains(numero)) continue;
      const qint64 valor = NumeracaoPedido::inteiro(numero).value_or(0);
      maiorTomado = std::max(maiorTomado.value_or(valor), valor);
    }
  }
  // Only while nothing else has numbered since (the store still holds the reservation's end).
  if (Settings::ultimopedido.raw().toString() != r.ultimo) co_return;
  const QString volta = maiorTomado ? QString::number(*maiorTomado) : r.antes;
  if (volta == r.ultimo) co_return;
  Settings::ultimopedido.set(volta);
  // Not on the disk: the numbers not taken stay skipped, which costs a gap and nothing else.
  if (!BOX.flush())
    DiagnosticLog::line(QStringLiteral("Números reservados não devolvidos"), BOX.saveProblem());
}

QCoro::Task<EnvioPedido::Numero> EnvioPedido::numerarOnline(QString id, int largura) {
  QPointer<QObject> owner = owner_;
  Numero n;
  const std::optional<QString> online = co_await buscarFaixaOnline();
  if (!owner) co_return n;
  // 0 or less, or none: no number from the server; the range gives it.
  if (!online || NumeracaoPedido::inteiro(*online).value_or(0) <= 0) co_return n;
  if (!NumeracaoPedido::cabe(*online, largura)) {
    n.parada = parada(Tipo::recusado, id, naoCabe(*online, largura));
    co_return n;
  }
  int alterados = 0;
  QString falha;
  try {
    const QString novo = *online;
    auto resultado = std::make_shared<int>(0);
    DbJob t = [id, novo, resultado](SqliteConnection& c) {
      *resultado = NumeracaoPedido::renumerarOnline(c, id, novo, true);
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(t));
    alterados = *resultado;
  } catch (const std::exception& e) {
    falha = QString::fromUtf8(e.what());
  }
  if (!owner) co_return n;
  if (alterados > 0) {
    n.numero = *online;
    co_return n;
  }
  if (falha.isEmpty()) {
    falha = alterados < 0
                ? QStringLiteral("O número %1 já pertence a outro pedido: pedido não alterado.")
                      .arg(*online)
                : kFalhaAtualizar;
  }
  DiagnosticLog::line(kFalhaAtualizar, falha);
  pub_.error(falha);
  n.parada = parada(Tipo::faixa, id, kFalhaFaixaTente);
  co_return n;
}

QCoro::Task<EnvioPedido::Resultado> EnvioPedido::marcarEnviado(QString numero, Origem origem) {
  QPointer<QObject> owner = owner_;
  int marcados = 0;
  QString falha;
  struct Marcacao {
    int marcados = 0;
    QVariantMap pedido;
    QString falhaReleitura;
  };
  auto marcacao = std::make_shared<Marcacao>();
  const bool reler = origem == Origem::lote;
  try {
    // Sent, and out of the outbox's record, together (committed before the order is read again
    // for the screen, in the same trip).
    DbJob t = [numero, reler, marcacao](SqliteConnection& c) {
      marcacao->marcados = PedidoOutbox::confirmar(c, numero);
      if (marcacao->marcados > 0 && reler) {
        try {
          marcacao->pedido = PedidoBanco::pedidoEnviado(c, numero);
        } catch (const std::exception& e) {
          marcacao->falhaReleitura = QString::fromUtf8(e.what());
        }
      }
      return QVariant();
    };
    co_await DatabaseHelper::instance().run(std::move(t));
    marcados = marcacao->marcados;
  } catch (const std::exception& e) {
    falha = QString::fromUtf8(e.what());
  }
  if (marcados > 0) {
    Resultado r =
        parada(Tipo::enviado, numero,
               QStringLiteral("Pedido ") + numero + QStringLiteral(" enviado com sucesso!"));
    if (reler && owner) {
      if (marcacao->falhaReleitura.isEmpty()) {
        r.pedido = marcacao->pedido;
      } else {
        // Sent and marked: only the screen's echo of it is missing.
        DiagnosticLog::line(QStringLiteral("Falha ao reler o pedido enviado"),
                            marcacao->falhaReleitura);
      }
    }
    co_return r;
  }
  DiagnosticLog::line(QStringLiteral("Pedido aceito pelo servidor e não marcado como enviado"),
                      numero + (falha.isEmpty() ? QString() : QStringLiteral(": ") + falha));
  try {
    // The next send must only mark it: posted again, it would reach the back office twice.
    co_await PedidoOutbox::marcarAceito(numero);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Falha ao registrar o pedido aceito"),
                        QString::fromUtf8(e.what()));
  }
  co_return parada(
      Tipo::aceitoNaoMarcado, numero,
      QStringLiteral("O pedido %1 chegou ao servidor, mas não foi marcado como enviado aqui. "
                     "Ele continua na lista; o próximo envio só o marcará, sem enviá-lo de "
                     "novo.")
          .arg(numero));
}

QCoro::Task<QVariant> EnvioPedido::ler(QString id, bool editor, QString ordem,
                                       std::shared_ptr<Lido> destino) {
  DbJob t = [id, editor, ordem, destino](SqliteConnection& c) {
    destino->leitura = PedidoBanco::lerParaEnvio(c, id, editor, ordem);
    if (!destino->leitura.pedido.isEmpty()) destino->estado = PedidoOutbox::estado(c, id);
    return QVariant();
  };
  co_return co_await DatabaseHelper::instance().run(std::move(t));
}

void EnvioPedido::anteciparLeitura(const QString& id) {
  if (lidosLote_.contains(id)) return;  // read already when it was numbered
  auto lido = std::make_shared<Lido>();
  // Started at once (on the database thread, after whatever was asked before it); a failure
  // reaches enviar() when it takes the reading.
  auto leitura = std::make_shared<QCoro::Task<QVariant>>(ler(id, false, {}, lido));
  antecipada_ = Antecipada{id, lido, leitura};
}

QCoro::Task<EnvioPedido::Resultado> EnvioPedido::enviar(Pedido p) {
  QPointer<QObject> owner = owner_;
  auto repository = repository_;
  const bool editor = p.origem == Origem::editor;
  const QString id = p.id;
  Resultado r = parada(Tipo::falha, id, kFalhaEnviar);
  bool progressoAberto = false;
  const auto fecharProgresso = [&] {
    if (progressoAberto && owner) pub_.progressoFechado();
    progressoAberto = false;
  };
  try {
    // 1. The order as the database holds it now, with what its records are written from and
    // its outbox state, read in one trip.
    if (!editor && reserva_) reserva_->alcancados.insert(id);
    const QString ordem = !editor                  ? QString()
                          : p.ordemItens.isEmpty() ? PedidoBanco::clausulaOrdenacao({})
                                                   : p.ordemItens;
    std::shared_ptr<Lido> lido;
    // Read and checked when the bulk send numbered it (its records are written below all the
    // same, and fail the same way).
    bool verificado = false;
    if (!editor && lidosLote_.contains(id)) {
      lido = lidosLote_.take(id);
      verificado = true;
    } else if (!editor && antecipada_ && antecipada_->id == id) {
      const Antecipada a = *antecipada_;
      antecipada_.reset();
      co_await *a.leitura;
      lido = a.lido;
    } else {
      lido = std::make_shared<Lido>();
      QCoro::Task<QVariant> leitura = ler(id, editor, ordem, lido);
      co_await leitura;
    }
    if (!owner) co_return r;
    const QVariantMap linha = lido->leitura.pedido;
    if (linha.isEmpty()) {
      // The bulk send's list may be older than the order (sent or removed meanwhile).
      if (!editor) co_return parada(Tipo::ignorado, id, {});
      throw EnvioPedidoException(
          QStringLiteral("Pedido %1 não encontrado: nada foi enviado.").arg(id));
    }
    const QString envio = texto(linha.value(QStringLiteral("envio")));
    const QString situacao = texto(linha.value(QStringLiteral("situacao")));
    if (situacao == u"X") {
      throw EnvioPedidoException(
          QStringLiteral("Pedido %1 foi excluído e não será enviado.").arg(id));
    }
    if (linha.value(QStringLiteral("codcli_cadastro")).isNull()) {
      const QString cliente = texto(linha.value(QStringLiteral("cliente")));
      throw EnvioPedidoException(
          QStringLiteral("Pedido %1: o cliente %2 não está mais nos dados da empresa. Pedido "
                         "não enviado.")
              .arg(id, cliente));
    }

    // 2. Accepted by the server before, not marked here: only marked now.
    const PedidoOutbox::Estado estado = lido->estado;
    if (estado == PedidoOutbox::Estado::aceito) co_return co_await marcarEnviado(id, p.origem);

    // 3. Credit, for an order never sent, when the company asks for it.
    if (CreditoCliente::exigido() && envio != u"E") {
      const bool saldo = co_await CreditoCliente::validarSaldoCompra(id);
      if (!owner) co_return r;
      if (!saldo) co_return parada(Tipo::semLimite, id, CreditoCliente::kSemLimite);
    }

    // 4. What the records are written from, checked before anything changes.
    const OpcoesRegistros opcoes = opcoesDe(p.origem);
    DadosPedido dados;
    dados.numero = id;
    dados.pedido = linha;
    dados.codigoVendedor = Util::codigoVendedor();
    dados.idEmpresa = Util::idEmpresa();
    if (editor) {
      // The term chosen on screen; when the selection has dropped out of the eligible terms, the
      // one the order holds (it was made under it).
      QString prazo = p.prazoSelecionado;
      if (prazo.isEmpty()) prazo = texto(linha.value(QStringLiteral("forma_pagamento")));
      if (prazo.isEmpty()) {
        throw EnvioPedidoException(
            QStringLiteral("Nenhuma Forma de Pagamento selecionada, verifique!"));
      }
      dados.prazoSelecionado = prazo;
      if (lido->leitura.itens.isEmpty())
        throw EnvioPedidoException(QStringLiteral("Nenhum produto na lista, verifique!"));
    }
    dados.itens = lido->leitura.itens;
    dados.endereco = lido->leitura.endereco;
    dados.departamentos = lido->leitura.departamentos;
    if (!verificado) RegistrosPedido::verificar(dados, opcoes);

    // 5. The number.
    const int largura = NumeracaoPedido::largura(opcoes.novoFormato);
    QString numero;
    // Whether the outbox holds it already (numbering records it in the same transaction).
    bool registrado = estado != PedidoOutbox::Estado::nenhum;
    if (estado == PedidoOutbox::Estado::emCurso || envio == u"E") {
      // Posted before without an answer, or sent: under another number it would be two orders.
      numero = id;
    } else {
      if (editor && faixaOnline()) {
        const Numero online = co_await numerarOnline(id, largura);
        if (!owner) co_return r;
        if (online.parada) co_return *online.parada;
        numero = online.numero;
        registrado = !numero.isEmpty();
      }
      if (numero.isEmpty() && (!editor || id.size() > 11)) {
        const Numero daFaixa = co_await numerarDaFaixa(id, p.origem, largura);
        if (!owner) co_return r;
        if (daFaixa.parada) co_return *daFaixa.parada;
        numero = daFaixa.numero;
        registrado = true;
      }
      // The editor's order that already holds a range number keeps it.
      if (numero.isEmpty()) numero = id;
    }
    if (!NumeracaoPedido::cabe(numero, largura))
      co_return parada(Tipo::recusado, numero, naoCabe(numero, largura));
    r.numero = numero;
    QVariantMap atual = linha;
    if (numero != id) {
      atual.insert(QStringLiteral("id"), numero);
      r.pedido = atual;
    }

    // 6. The editor sends a proposal as a sale.
    if (editor && situacao != u"V") {
      const int alterados = co_await PedidoBanco::alterarSituacao(numero, QStringLiteral("V"));
      if (!owner) co_return r;
      QVariantMap venda;
      if (alterados > 0) venda = co_await PedidoBanco::pedidoComCliente(numero);
      if (!owner) co_return r;
      if (venda.isEmpty()) {
        throw EnvioPedidoException(
            QStringLiteral("Falha ao transformar em Venda, verifique e tente novamente!"));
      }
      atual = venda;
      r.pedido = venda;
    }

    // 7. The records under the number, and the post.
    pub_.progresso(QStringLiteral("Montando o Pedido ") + numero);
    progressoAberto = true;
    dados.numero = numero;
    dados.pedido = atual;
    CorpoPedido corpo = RegistrosPedido::montar(dados, opcoes);
    fecharProgresso();
    if (!editor) {
      pub_.progresso(QStringLiteral("Enviando o Pedido ") + numero);
      progressoAberto = true;
    }
    // On its way from here on (already so when it was numbered for sending, or posted before).
    if (!registrado) {
      co_await PedidoOutbox::registrarEnvio(numero);
      if (!owner) co_return r;
    }
    QJsonObject resposta;
    try {
      resposta = co_await repository->sendPedido(std::move(corpo));
    } catch (const RepositoryException& e) {
      // No answer, or not one that can be read: it may be at the server under this number. It
      // stays in the outbox and goes again under the same number.
      if (!owner) co_return r;
      fecharProgresso();
      r.tipo = Tipo::falha;
      r.mensagem = e.message();
      co_return r;
    }
    if (!owner) co_return r;

    // 8. The answer.
    if (!aceito(resposta)) {
      DiagnosticLog::line(QStringLiteral("Pedido não aceito pelo servidor"), numero);
      co_await PedidoOutbox::descartar(numero);
      fecharProgresso();
      r.tipo = Tipo::naoAceito;
      r.mensagem =
          QStringLiteral("Pedido ") + numero +
          QStringLiteral(
              " não foi aceito pelo servidor e continua pendente de envio, tente novamente.");
      co_return r;
    }
    if (p.marcarDepois) {
      fecharProgresso();
      r.marcacao = std::make_shared<QCoro::Task<Resultado>>(marcarEnviado(numero, p.origem));
      co_return r;
    }
    Resultado marcado = co_await marcarEnviado(numero, p.origem);
    fecharProgresso();
    if (!marcado.pedido) marcado.pedido = r.pedido;
    co_return marcado;
  } catch (const RegistroPedidoException& e) {
    // Its data cannot be written: this order does not go; nothing of it changed before.
    DiagnosticLog::line(QStringLiteral("Pedido não montado"), e.message());
    r.tipo = Tipo::recusado;
    r.mensagem = e.message();
  } catch (const EnvioPedidoException& e) {
    DiagnosticLog::line(QStringLiteral("Pedido não enviado"), e.message());
    r.tipo = Tipo::recusado;
    r.mensagem = e.message();
  } catch (const std::exception& e) {
    DiagnosticLog::line(kFalhaEnviar, QString::fromUtf8(e.what()));
    r.tipo = Tipo::falha;
    r.mensagem = kFalhaEnviar;
  }
  fecharProgresso();
  co_return r;
}
