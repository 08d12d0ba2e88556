#include <QJsonArray>
#include <QUrl>

#include "exceptions/repository_exception.h"
#include "features/pedido/pedido_repository_impl.h"
#include "pedido/envio_pedido.h"
#include "pedido/registros_pedido.h"
#include "support/pedido_fixture.h"

namespace {

class PedidoRepositoryTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    repo_ = std::make_unique<PedidoRepositoryImpl>(api_, server_->cepUrl());
  }

  CorpoPedido corpo() {
    DadosPedido d;
    d.numero = "1234";
    d.pedido = {{"cliente", "77"},
                {"cpf_cnpj", "12345678901"},
                {"datapedido", "2024-01-31 23:59:59"},
                {"forma_pagamento", "28 DIAS"},
                {"codtabela", "7"}};
    d.codigoVendedor = "0042";
    d.idEmpresa = "1";
    return RegistrosPedido::montar(d, OpcoesRegistros{});
  }

  // "ok" with the answer, or the failure: its kind and message.
  template <typename T>
  QString desfecho(QCoro::Task<T> task, T* valor = nullptr) {
    try {
      T v = await(std::move(task));
      if (valor) *valor = v;
      return "ok";
    } catch (const RepositoryException& e) {
      return "repository:" + e.message();
    } catch (const std::exception&) {
      return "other";
    }
  }

  std::unique_ptr<PedidoRepositoryImpl> repo_;
};

TEST_F(PedidoRepositoryTest, SendPedidoPostsTheBodyAndMapsFailures) {
  QJsonObject resposta;
  ASSERT_EQ(desfecho(repo_->sendPedido(corpo()), &resposta), "ok");
  EXPECT_TRUE(EnvioPedido::aceito(resposta));
  const QJsonArray recebidos = server_->pedidos();
  ASSERT_EQ(recebidos.size(), 1);
  EXPECT_EQ(recebidos[0].toObject().value("pedido").toString(), "001234");
  EXPECT_TRUE(recebidos[0].toObject().value("recpedid").toString().startsWith("001234|"));

  struct Caso {
    const char* falha;
    const char* esperado;
  } const casos[] = {
      {"status=500", "repository:Erro ao enviar pedido"},
      {"nojson=1", "repository:Erro ao enviar pedido"},
      {"abort=1", "repository:Erro ao enviar pedido"},
      // JSON text the server does not declare as JSON is not an answer the client decodes.
      {"body=%7B%22success%22%3Atrue%7D", "repository:Erro ao enviar pedido"},
      {"body=%5B1%5D&json=1", "repository:Erro ao enviar pedido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.falha);
    server_->setFault("post_json_pedidos.php", c.falha);
    EXPECT_EQ(desfecho(repo_->sendPedido(corpo())), c.esperado);
  }

  // No server at all.
  PedidoRepositoryImpl semServidor(
      std::make_shared<ApiClient>(QStringLiteral("http://127.0.0.1:1/apidados/")));
  EXPECT_EQ(desfecho(semServidor.sendPedido(corpo())), "repository:Erro ao enviar pedido");

  // An answer after the client's time-out: the client's own time-outs are transport failures.
  server_->reset();
  api_->setTimeouts(2000, 300);
  server_->setFault("post_json_pedidos.php", "delay=1500");
  EXPECT_EQ(desfecho(repo_->sendPedido(corpo())), "repository:Erro ao enviar pedido");
}

// A slow server that accepts the order while the client still waits within its time of silence is
// an accepted order: taken for a failure, its retry would reach the back office again. The
// upload's deadline is never shorter than the time-outs, whatever the deadline of other answers.
TEST_F(PedidoRepositoryTest, ASlowAcceptanceWithinTheTimeOutsIsAnAcceptance) {
  api_->setTimeouts(2000, 3000);
  api_->setLimits(ApiClient::AnswerSize::small, {4 * 1024 * 1024, 1000});
  server_->setFault("post_json_pedidos.php", "delay=1800&times=1");
  QJsonObject resposta;
  EXPECT_EQ(desfecho(repo_->sendPedido(corpo()), &resposta), "ok");
  EXPECT_TRUE(EnvioPedido::aceito(resposta));
  EXPECT_EQ(server_->pedidos().size(), 1);
  // Other answers keep their deadline (the online number here).
  server_->setFault("get_pedido_online.php", "delay=1800&times=1");
  EXPECT_EQ(desfecho(repo_->buscarFaixaOnline()), "repository:Erro ao buscar faixa");
}

TEST_F(PedidoRepositoryTest, OnlyTheJsonValueTrueIsAcceptance) {
  struct Caso {
    const char* corpo;
    bool aceito;
  } const casos[] = {
      {"%7B%22success%22%3Atrue%7D", true},         // {"success":true}
      {"%7B%22success%22%3A%22true%22%7D", false},  // {"success":"true"}
      {"%7B%22success%22%3A1%7D", false},           // {"success":1}
      {"%7B%22success%22%3Afalse%7D", false},      {"%7B%7D", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    server_->setFault("post_json_pedidos.php", QString("body=") + c.corpo + "&json=1");
    QJsonObject resposta;
    ASSERT_EQ(desfecho(repo_->sendPedido(corpo()), &resposta), "ok");
    EXPECT_EQ(EnvioPedido::aceito(resposta), c.aceito);
  }
}

TEST_F(PedidoRepositoryTest, OnlineNumberAndItsFailures) {
  QJsonObject resposta;
  ASSERT_EQ(desfecho(repo_->buscarFaixaOnline(), &resposta), "ok");
  EXPECT_TRUE(resposta.value("proximo_pedido").isString());

  server_->setFault("get_pedido_online.php", "status=500");
  EXPECT_EQ(desfecho(repo_->buscarFaixaOnline()), "repository:Erro ao buscar faixa");
  server_->setFault("get_pedido_online.php", "nojson=1");
  EXPECT_EQ(desfecho(repo_->buscarFaixaOnline()), "repository:Erro ao buscar faixa");
  server_->reset();
  api_->setTimeouts(2000, 300);
  server_->setFault("get_pedido_online.php", "delay=1500");
  const QString tempo = desfecho(repo_->buscarFaixaOnline());
  EXPECT_TRUE(tempo.startsWith("repository:")) << tempo.toStdString();
}

TEST_F(PedidoRepositoryTest, PostalCodeThroughItsOwnClient) {
  QJsonObject resposta;
  ASSERT_EQ(desfecho(repo_->buscarCep("01310-100"), &resposta), "ok");
  EXPECT_EQ(resposta.value("localidade").toString(), "São Paulo");
  // Only digits reach the address, whatever is typed.
  ASSERT_EQ(desfecho(repo_->buscarCep("../01310100?x=a"), &resposta), "ok");
  EXPECT_EQ(resposta.value("uf").toString(), "SP");

  server_->setFault("viacep", "status=500");
  EXPECT_EQ(desfecho(repo_->buscarCep("01310100")), "repository:Erro ao buscar CEP");
  server_->setFault("viacep", "nojson=1");
  EXPECT_EQ(desfecho(repo_->buscarCep("01310100")), "other");  // passed on unchanged
  EXPECT_EQ(PedidoRepositoryImpl::kCepTimeoutMs, 10000);
}

// The postal-code lookup's time-outs bound it as a whole: a service that is never silent for as
// long as the time-out, sending a byte now and then, is given up at the time-out, not at the minute
// the small requests allow (the delivery dialog waits on it). A slow answer within it still comes.
TEST_F(PedidoRepositoryTest, APostalCodeLookupThatTricklesEndsAtItsTimeOut) {
  const QByteArray corpo = R"({"logradouro":"Rua Lenta","uf":"SP"})";
  const QString gotejando =
      "json=1&body=" + QString::fromLatin1(QUrl::toPercentEncoding(corpo)) + "&trickle=";
  server_->setFault("viacep", gotejando + "700");  // about 25 s for the whole answer
  PedidoRepositoryImpl lento(api_, server_->cepUrl(), 2000);
  EXPECT_EQ(desfecho(lento.buscarCep("01310100")), "repository:Erro ao buscar CEP");

  server_->setFault("viacep", gotejando + "20");  // under a second in all
  QJsonObject resposta;
  ASSERT_EQ(desfecho(lento.buscarCep("01310100"), &resposta), "ok");
  EXPECT_EQ(resposta.value("logradouro").toString(), "Rua Lenta");
}

TEST_F(PedidoRepositoryTest, OrderListSearchesLiterallyAndHidesRemovedOrders) {
  cliente("1", "11111111111", "0", "Padaria D'Ávila");
  cliente("2", "22222222222", "0", "Mercado 100% Bom");
  cliente("3", "33333333333", "0", "Mercado_X");
  pedido("1001", "1", {}, "2024-01-01 10:00:00");
  pedido("1002", "2", {}, "2024-01-02 10:00:00");
  pedido("1003", "3", {}, "2024-01-03 10:00:00");
  pedido("1004", "2", {}, "2024-01-04 10:00:00", "A", "X");
  // Its customer is no longer in the company's data: still listed, without customer columns,
  // and found by the customer code it keeps.
  pedido("1005", "9", {}, "2024-01-05 10:00:00");

  const auto idsDe = [this](const QString& s) {
    QStringList out;
    for (const QVariantMap& r : await(repo_->findAllPedidos(s)))
      out.append(r.value("id").toString());
    return out;
  };
  EXPECT_EQ(idsDe(""), QStringList({"1005", "1003", "1002", "1001"}));
  EXPECT_EQ(idsDe("9"), QStringList({"1005"}));
  EXPECT_EQ(idsDe("D'Á"), QStringList({"1001"}));
  EXPECT_EQ(idsDe("100%"), QStringList({"1002"}));
  EXPECT_EQ(idsDe("o_X"), QStringList({"1003"}));
  EXPECT_EQ(idsDe("%"), QStringList({"1002"}));
  EXPECT_EQ(idsDe("3333"), QStringList({"1003"}));
  const QVariantMap linha = await(repo_->findAllPedidos("Bom")).first();
  EXPECT_EQ(linha.value("nome"), "Mercado 100% Bom");
  EXPECT_EQ(linha.value("cpf_cnpj"), "22222222222");
  EXPECT_EQ(linha.value("ST"), "0");
  const QVariantMap orfao = await(repo_->findAllPedidos("")).first();
  EXPECT_EQ(orfao.value("cliente"), "9");
  EXPECT_TRUE(orfao.value("nome").isNull());
  EXPECT_TRUE(orfao.value("cpf_cnpj").isNull());
}

}  // namespace
