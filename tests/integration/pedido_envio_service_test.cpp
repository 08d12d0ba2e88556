#include "pedido/pedido_envio_service.h"

#include "local/pedido_outbox.h"
#include "repositories/pedido/pedido_repository_impl.h"
#include "support/pedido_fixture.h"
#include "util/clock.h"

namespace {

const QString kTemp = "20240131235959123";

class PedidoEnvioServiceTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    repo_ = std::make_shared<PedidoRepositoryImpl>(api_);
    owner_ = std::make_unique<QObject>();
    service_ = std::make_unique<PedidoEnvioService>(
        repo_, owner_.get(),
        PedidoEnvioService::Publicacao{
            [this] { estados_.append("loading"); }, [this] { estados_.append("loaded"); },
            [this](const QString& m) { estados_.append("error:" + m); }});
    cliente("77", "12345678901");
  }
  void TearDown() override {
    Clock::setSourceForTests({});
    service_.reset();
    PedidoFixture::TearDown();
  }

  // An order with one item, a note and an address under `id`.
  void pedidoCompleto(const QString& id) {
    pedido(id, "77", {{"10", "2", "5.0", "4.0"}});
    await(db().insert("OBSPEDIDO", {{"id_pedido", id}, {"nome", "VENDAS"}, {"obs", "x"}}));
    await(
        db().insert("EPPPEDIDO", {{"id_pedido", id}, {"id_cliente", "12345678901"}, {"cep", "1"}}));
  }
  int linhas(const QString& tabela, const QString& coluna, const QString& id) {
    return await(db().queryFirstSelect(
                     "select count(*) n from " + tabela + " where " + coluna + " = ?", {id}))
        .value("n")
        .toInt();
  }
  bool inteiroEm(const QString& id) {
    return linhas("pedidos", "id", id) == 1 && linhas("pedidos_itens", "id_pedido", id) == 1 &&
           linhas("OBSPEDIDO", "id_pedido", id) == 1 && linhas("EPPPEDIDO", "id_pedido", id) == 1;
  }

  std::shared_ptr<PedidoRepositoryImpl> repo_;
  std::unique_ptr<QObject> owner_;
  std::unique_ptr<PedidoEnvioService> service_;
  QStringList estados_;
};

TEST_F(PedidoEnvioServiceTest, RenumberingFromTheRangeWithEachOwnersMessage) {
  struct Caso {
    const char* nome;
    QString proxped;
    QStringList outros;  // other orders already numbered (unsent)
    QString mudarfaixa;
    std::optional<QString> numero;  // absent: fails
    QString erroNovo;               // the editor's message (the failure's own text)
  } const casos[] = {
      {"contador do back office", "1500", {}, "", "1501", ""},
      {"proximo tomado por pedido nao enviado", "1500", {"1501", "1502"}, "", "1503", ""},
      {"sem numero livre na faixa",
       "1997",
       {"1998", "1999"},
       "",
       std::nullopt,
       "ERRO: Pedido fora da faixa, valide com seu gestor."},
      {"contador no fim da faixa",
       "1999",
       {},
       "",
       std::nullopt,
       "ERRO: Pedido fora da faixa e/ou não existe, verifique!"},
      {"numero escolhido fora da faixa", "1500", {}, "5000", "5000", ""},
      {"numero escolhido ja usado", "1500", {"5000"}, "5000", "5001", ""},
  };
  for (const Caso& c : casos) {
    for (const bool editor : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (editor ? " / editor" : " / envio"));
      await(db().deleteAll("pedidos"));
      await(db().deleteAll("pedidos_itens"));
      await(db().deleteAll("OBSPEDIDO"));
      await(db().deleteAll("EPPPEDIDO"));
      faixa("1000", "1999", c.proxped);
      BOX.write("mudarfaixa", c.mudarfaixa);
      for (const QString& o : c.outros) pedido(o, "77", {});
      pedidoCompleto(kTemp);
      estados_.clear();

      const std::optional<QString> mensagem =
          editor ? std::nullopt : std::optional<QString>(PedidoEnvioService::kFalhaFaixaEnviar);
      const auto numero = await(service_->atualizarFaixa(kTemp, mensagem));
      EXPECT_EQ(numero, c.numero);
      if (c.numero) {
        EXPECT_TRUE(inteiroEm(*c.numero));  // items, notes and address moved with it
        EXPECT_EQ(linhas("pedidos", "id", kTemp), 0);
        EXPECT_EQ(estados_, QStringList({"loading", "loaded"}));
      } else {
        EXPECT_TRUE(inteiroEm(kTemp));  // nothing moved
        const QString erro = editor ? c.erroNovo : "Falha ao buscar a faixa";
        EXPECT_EQ(estados_, QStringList({"loading", "error:" + erro, "loaded"}));
      }
    }
  }
}

TEST_F(PedidoEnvioServiceTest, RenumberingAMissingOrderOrWithoutARange) {
  EXPECT_EQ(await(service_->atualizarFaixa("999", std::nullopt)), std::nullopt);
  EXPECT_EQ(estados_,
            QStringList({"loading", "error:Falha ao Atualizar a faixa do pedido", "loaded"}));

  pedidoCompleto(kTemp);
  await(db().deleteAll("FAIXAS"));
  estados_.clear();
  EXPECT_EQ(await(service_->atualizarFaixa(kTemp, PedidoEnvioService::kFalhaFaixaEnviar)),
            std::nullopt);
  EXPECT_EQ(estados_, QStringList({"loading", "error:Falha ao buscar a faixa", "loaded"}));
  EXPECT_TRUE(inteiroEm(kTemp));
}

TEST_F(PedidoEnvioServiceTest, RenumberingToTheServersNumber) {
  pedidoCompleto(kTemp);
  EXPECT_TRUE(await(service_->atualizarFaixaOnline(kTemp, "500001")));
  EXPECT_TRUE(inteiroEm("500001"));
  EXPECT_EQ(estados_, QStringList({"loading", "loaded"}));

  // A number another order holds is refused: two orders never share one.
  pedidoCompleto(kTemp);
  estados_.clear();
  EXPECT_FALSE(await(service_->atualizarFaixaOnline(kTemp, "0500001")));
  EXPECT_TRUE(inteiroEm(kTemp));
  EXPECT_TRUE(inteiroEm("500001"));
  ASSERT_EQ(estados_.size(), 3);
  EXPECT_TRUE(estados_[1].startsWith("error:O número 0500001 já pertence a outro pedido"));

  estados_.clear();
  EXPECT_FALSE(await(service_->atualizarFaixaOnline("123", "500002")));
  EXPECT_EQ(estados_,
            QStringList({"loading", "error:Falha ao Atualizar a faixa do pedido", "loaded"}));
}

TEST_F(PedidoEnvioServiceTest, OnlineNumberMustBeATextHoldingADecimalInteger) {
  EXPECT_TRUE(await(service_->buscarFaixaOnline()).has_value());
  EXPECT_EQ(estados_, QStringList({"loading"}));

  struct Caso {
    const char* falha;
    std::optional<QString> numero;
  } const casos[] = {
      {"body=%7B%22proximo_pedido%22%3A%22700123%22%7D", "700123"},
      {"body=%7B%22proximo_pedido%22%3A%22-5%22%7D", "-5"},        // a number; the caller drops it
      {"body=%7B%22proximo_pedido%22%3A700123%7D", std::nullopt},  // a JSON number
      {"body=%7B%22proximo_pedido%22%3A%2270a%22%7D", std::nullopt},
      {"body=%7B%22proximo_pedido%22%3A%22%22%7D", std::nullopt},
      {"body=%7B%22proximo_pedido%22%3A%22%207%22%7D", std::nullopt},
      {"body=%7B%7D", std::nullopt},
      {"status=500", std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.falha);
    server_->setFault("get_pedido_online.php", c.falha);
    estados_.clear();
    EXPECT_EQ(await(service_->buscarFaixaOnline()), c.numero);
    if (!c.numero) {
      EXPECT_EQ(estados_, QStringList({"loading", "error:Erro ao buscar faixa"}));
    }
  }
}

TEST_F(PedidoEnvioServiceTest, CreditCheckFailsClosed) {
  Clock::setSourceForTests([] { return QDateTime(QDate(2024, 1, 31), QTime(15, 0)); });
  const QString hoje = "2024-01-31 09:00:00.123456";
  const QString ontem = "2024-01-30 09:00:00.123456";
  struct Caso {
    const char* nome;
    QString credito;  // empty: the customer is not in CLIENTES
    QList<Item> atual;
    QString outroData;  // an order of 600 for the same customer; empty: none
    QString outroEnvio;
    QString outroSituacao;
    bool esperado;
  } const casos[] = {
      {"igual ao limite passa", "1000", {{"1", "2", "500.00", "1"}}, "", "", "", true},
      {"enviado hoje soma", "1000", {{"1", "1", "500", "1"}}, hoje, "E", "V", false},
      {"enviado hoje removido nao soma", "1000", {{"1", "1", "500", "1"}}, hoje, "E", "X", true},
      {"enviado ontem nao soma", "1000", {{"1", "1", "500", "1"}}, ontem, "E", "V", true},
      {"pendente de hoje nao soma", "1000", {{"1", "1", "500", "1"}}, hoje, "A", "V", true},
      {"limite zero e pedido vazio", "0", {}, "", "", "", false},
      {"limite negativo", "-10", {}, "", "", "", false},
      {"cliente desconhecido", "", {{"1", "1", "1", "1"}}, "", "", "", false},
      {"limite com virgula", "1000,50", {{"1", "1", "1000.40", "1"}}, "", "", "", true},
      {"preco com virgula conta inteiro", "1000", {{"1", "1", "1000,50", "1"}}, "", "", "", false},
      {"quantidade nao numerica", "1000", {{"1", "x", "1", "1"}}, "", "", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    await(db().deleteAll("pedidos"));
    await(db().deleteAll("pedidos_itens"));
    await(db().deleteAll("CLIENTES"));
    if (!c.credito.isEmpty()) cliente("77", "12345678901", c.credito);
    pedido(kTemp, "77", c.atual, hoje, "A", "P");
    if (!c.outroData.isEmpty())
      pedido("1500", "77", {{"2", "3", "200", "1"}}, c.outroData, c.outroEnvio, c.outroSituacao);
    estados_.clear();
    EXPECT_EQ(await(service_->validarSaldoCompra(kTemp)), c.esperado);
    EXPECT_EQ(estados_, QStringList({"loading", "loaded"}));
  }
  // No such order: no customer, no credit.
  EXPECT_FALSE(await(service_->validarSaldoCompra("404")));
}

TEST_F(PedidoEnvioServiceTest, SourceOfTheEditorsNumber) {
  // A temporary identifier is numbered from the range; a range number stays.
  pedidoCompleto(kTemp);
  EXPECT_EQ(await(service_->numeroParaEnvio(kTemp, "A")), "1234");
  EXPECT_EQ(await(service_->numeroParaEnvio("1234", "A")), "1234");

  // Online numbering: the server's number, whatever the identifier.
  sessao("0", "1");
  const auto online = await(service_->numeroParaEnvio("1234", "A"));
  ASSERT_TRUE(online.has_value());
  EXPECT_GE(online->toLongLong(), 500001);
  EXPECT_TRUE(inteiroEm(*online));

  // A sent order keeps its number: resent under another, it would be two orders.
  await(db().updateQuery("UPDATE pedidos SET envio = 'E' WHERE id = ?", {*online}));
  EXPECT_EQ(await(service_->numeroParaEnvio(*online, "E")), *online);

  // An order whose post had no answer keeps the number it went with.
  pedidoCompleto(kTemp);
  await(db().updateQuery("UPDATE pedidos SET id = '1300' WHERE id = ?", {kTemp}));
  await(PedidoOutbox::registrarEnvio("1300"));
  EXPECT_EQ(await(service_->numeroParaEnvio("1300", "A")), "1300");

  // The server's number 0, or none, falls back to the range (1234 went online: free again).
  server_->setFault("get_pedido_online.php", "body=%7B%22proximo_pedido%22%3A%220%22%7D");
  pedidoCompleto(kTemp);
  EXPECT_EQ(await(service_->numeroParaEnvio(kTemp, "A")), "1234");
  server_->setFault("get_pedido_online.php", "status=500");
  pedidoCompleto(kTemp);
  EXPECT_EQ(await(service_->numeroParaEnvio(kTemp, "A")), "1235");
}

}  // namespace
