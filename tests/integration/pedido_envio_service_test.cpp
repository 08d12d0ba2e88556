// The one send of an order (pedido/envio_pedido.h) behind the editor's "Transmitir Pedido" and
// each order of the bulk send: its steps and how each one stops, through a real database and the
// stand-in server.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <functional>

#include "features/pedido/pedido_repository_impl.h"
#include "pedido/credito_cliente.h"
#include "pedido/envio_pedido.h"
#include "pedido/pedido_outbox.h"
#include "support/pedido_fixture.h"
#include "util/clock.h"

namespace {

const QString kTemp = "20240131235959123";
using Tipo = EnvioPedido::Resultado::Tipo;
using Origem = EnvioPedido::Origem;

class PedidoEnvioServiceTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    repo_ = std::make_shared<PedidoRepositoryImpl>(api_);
    owner_ = std::make_unique<QObject>();
    envio_ = std::make_unique<EnvioPedido>(
        repo_, owner_.get(),
        EnvioPedido::Publisher{[this](const QString& m) { estados_.append("error:" + m); },
                               [this](const QString& t) { progresso_.append(t); },
                               [this] { progresso_.append("-"); }});
    cliente("77", "12345678901");
    departamentos({"VENDAS", "LOGISTICA"});
  }
  void TearDown() override {
    Clock::setSourceForTests({});
    envio_.reset();
    PedidoFixture::TearDown();
  }

  // A sale with one item, a note and an address under `id`.
  void pedidoCompleto(const QString& id, const QString& situacao = "V") {
    pedido(id, "77", {{"10", "2", "5.0", "4.0"}}, "2024-01-31 23:59:59.123456", "A", situacao);
    await(db().insert("OBSPEDIDO", {{"id_pedido", id}, {"nome", "VENDAS"}, {"obs", "x"}}));
    await(
        db().insert("EPPPEDIDO", {{"id_pedido", id}, {"id_cliente", "12345678901"}, {"cep", "1"}}));
  }
  void limpar() {
    for (const QString& t : {QString("pedidos"), QString("pedidos_itens"), QString("OBSPEDIDO"),
                             QString("EPPPEDIDO"), PedidoOutbox::kTabela})
      await(db().deleteAll(t));
    server_->reset();
    estados_.clear();
    progresso_.clear();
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
  EnvioPedido::Resultado enviar(const QString& id, Origem origem, const QString& prazo = {}) {
    EnvioPedido::Pedido p;
    p.id = id;
    p.origem = origem;
    p.prazoSelecionado = prazo;
    return await(envio_->enviar(p));
  }
  static QStringList numerosRecebidos() {
    QStringList out;
    for (const QJsonValue& v : recebidos()) out.append(v.toObject().value("pedido").toString());
    return out;
  }
  // What the store's file on the disk holds under `key` (not the store's memory).
  QVariant noDisco(const QString& key) {
    QFile f(BOX.filePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QJsonObject valores =
        QJsonDocument::fromJson(f.readAll()).object().value("values").toObject();
    return valores.value(key).toObject().value("v").toVariant();
  }

  std::shared_ptr<PedidoRepositoryImpl> repo_;
  std::unique_ptr<QObject> owner_;
  std::unique_ptr<EnvioPedido> envio_;
  QStringList estados_;
  QStringList progresso_;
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
    for (const Origem origem : {Origem::lote, Origem::editor}) {
      const bool editor = origem == Origem::editor;
      SCOPED_TRACE(std::string(c.nome) + (editor ? " / editor" : " / envio"));
      limpar();
      faixa("1000", "1999", c.proxped);
      BOX.write("mudarfaixa", c.mudarfaixa);
      BOX.write("ultimopedido", 0);
      for (const QString& o : c.outros) pedido(o, "77", {}, "2024-01-01 10:00:00", "A", "P");
      pedidoCompleto(kTemp);

      const EnvioPedido::Resultado r = enviar(kTemp, origem);
      if (c.numero) {
        EXPECT_EQ(r.tipo, Tipo::enviado) << r.mensagem.toStdString();
        EXPECT_EQ(r.numero, *c.numero);
        EXPECT_TRUE(inteiroEm(*c.numero));  // items, notes and address moved with it
        EXPECT_EQ(linhas("pedidos", "id", kTemp), 0);
        EXPECT_EQ(numerosRecebidos(), QStringList({c.numero->rightJustified(6, '0')}));
        EXPECT_EQ(BOX.read("ultimopedido").toString(), *c.numero);
        EXPECT_TRUE(estados_.isEmpty());
      } else {
        EXPECT_EQ(r.tipo, Tipo::faixa);
        EXPECT_EQ(r.mensagem, "Falha ao buscar Faixa, tente novamente.");
        EXPECT_TRUE(inteiroEm(kTemp));  // nothing moved
        EXPECT_TRUE(recebidos().isEmpty());
        const QString erro = editor ? c.erroNovo : "Falha ao buscar a faixa";
        EXPECT_EQ(estados_, QStringList({"error:" + erro}));
      }
    }
  }
}

TEST_F(PedidoEnvioServiceTest, RenumberingAMissingOrderOrWithoutARange) {
  // The bulk send's list is older than the order: nothing to do. The editor says so.
  EXPECT_EQ(enviar("999", Origem::lote).tipo, Tipo::ignorado);
  const auto editor = enviar("999", Origem::editor);
  EXPECT_EQ(editor.tipo, Tipo::recusado);
  EXPECT_EQ(editor.mensagem, "Pedido 999 não encontrado: nada foi enviado.");

  pedidoCompleto(kTemp);
  await(db().deleteAll("FAIXAS"));
  const auto semFaixa = enviar(kTemp, Origem::lote);
  EXPECT_EQ(semFaixa.tipo, Tipo::faixa);
  EXPECT_EQ(estados_, QStringList({"error:Falha ao buscar a faixa"}));
  EXPECT_TRUE(inteiroEm(kTemp));
  EXPECT_FALSE(await(PedidoOutbox::emCurso(kTemp)));
}

TEST_F(PedidoEnvioServiceTest, RenumberingToTheServersNumber) {
  sessao("0", "1");
  pedidoCompleto(kTemp);
  const auto r = enviar(kTemp, Origem::editor);
  ASSERT_EQ(r.tipo, Tipo::enviado) << r.mensagem.toStdString();
  EXPECT_GE(r.numero.toLongLong(), 500001);
  EXPECT_TRUE(inteiroEm(r.numero));

  // A number another order holds is refused: two orders never share one.
  limpar();
  pedido("500100", "77", {}, "2024-01-01 10:00:00", "E");
  pedidoCompleto(kTemp);
  server_->setFault("get_pedido_online.php", "body=%7B%22proximo_pedido%22%3A%220500100%22%7D");
  const auto tomado = enviar(kTemp, Origem::editor);
  EXPECT_EQ(tomado.tipo, Tipo::faixa);
  EXPECT_TRUE(inteiroEm(kTemp));
  ASSERT_EQ(estados_.size(), 1);
  EXPECT_TRUE(estados_[0].startsWith("error:O número 500100 já pertence a outro pedido"));

  // Written by its value: "0500200" is order 500200.
  limpar();
  pedidoCompleto(kTemp);
  server_->setFault("get_pedido_online.php", "body=%7B%22proximo_pedido%22%3A%220500200%22%7D");
  EXPECT_EQ(enviar(kTemp, Origem::editor).numero, "500200");
  EXPECT_TRUE(inteiroEm("500200"));

  // A server number wider than the field is refused before the order takes it.
  limpar();
  pedidoCompleto(kTemp);
  server_->setFault("get_pedido_online.php", "body=%7B%22proximo_pedido%22%3A%221234567%22%7D");
  const auto largo = enviar(kTemp, Origem::editor);
  EXPECT_EQ(largo.tipo, Tipo::recusado);
  EXPECT_TRUE(largo.mensagem.startsWith("O número do pedido 1234567 não cabe em 6 posições"));
  EXPECT_TRUE(inteiroEm(kTemp));
}

TEST_F(PedidoEnvioServiceTest, OnlineNumberMustBeATextHoldingADecimalInteger) {
  EXPECT_TRUE(await(envio_->buscarFaixaOnline()).has_value());
  EXPECT_TRUE(estados_.isEmpty());

  struct Caso {
    const char* falha;
    std::optional<QString> numero;
  } const casos[] = {
      {"body=%7B%22proximo_pedido%22%3A%22700123%22%7D", "700123"},
      {"body=%7B%22proximo_pedido%22%3A%220700123%22%7D", "700123"},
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
    EXPECT_EQ(await(envio_->buscarFaixaOnline()), c.numero);
    if (!c.numero) {
      EXPECT_EQ(estados_, QStringList({"error:Erro ao buscar faixa"}));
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
      // Read as the amounts they are: "1.500,00" is 1500 (not 1.5), in the limit and the items.
      {"limite com milhar", "1.500,00", {{"1", "1", "1.400,00", "1"}}, "", "", "", true},
      {"item com milhar", "1500", {{"1", "1", "1.600,00", "1"}}, "", "", "", false},
      {"soma exata", "0.3", {{"1", "1", "0.1", "1"}, {"2", "1", "0.2", "1"}}, "", "", "", true},
      // An amount that cannot be read answers no.
      {"quantidade nao numerica", "1000", {{"1", "x", "1", "1"}}, "", "", "", false},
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
    EXPECT_EQ(await(CreditoCliente::validarSaldoCompra(kTemp)), c.esperado);
  }
  // No such order: no customer, no credit.
  EXPECT_FALSE(await(CreditoCliente::validarSaldoCompra("404")));
}

TEST_F(PedidoEnvioServiceTest, SourceOfTheEditorsNumber) {
  // A temporary identifier is numbered from the range; a range number stays.
  pedidoCompleto(kTemp, "P");
  EXPECT_EQ(enviar(kTemp, Origem::editor).numero, "1234");
  pedidoCompleto("1300", "P");
  EXPECT_EQ(enviar("1300", Origem::editor).numero, "1300");

  // Online numbering: the server's number, whatever the identifier.
  sessao("0", "1");
  pedidoCompleto("1400", "P");
  const auto online = enviar("1400", Origem::editor);
  ASSERT_EQ(online.tipo, Tipo::enviado);
  EXPECT_GE(online.numero.toLongLong(), 500001);
  EXPECT_TRUE(inteiroEm(online.numero));

  // A sent order keeps its number: resent under another, it would be two orders.
  const auto reenvio = enviar(online.numero, Origem::editor);
  EXPECT_EQ(reenvio.tipo, Tipo::enviado);
  EXPECT_EQ(reenvio.numero, online.numero);

  // An order whose post had no answer keeps the number it went with.
  pedidoCompleto("1500", "P");
  await(PedidoOutbox::registrarEnvio("1500"));
  EXPECT_EQ(enviar("1500", Origem::editor).numero, "1500");

  // The server's number 0, or none, falls back to the range (which goes on after the highest
  // number in it, 1500).
  server_->setFault("get_pedido_online.php", "body=%7B%22proximo_pedido%22%3A%220%22%7D");
  pedidoCompleto(kTemp, "P");
  EXPECT_EQ(enviar(kTemp, Origem::editor).numero, "1501");
  server_->setFault("get_pedido_online.php", "status=500");
  pedidoCompleto(kTemp, "P");
  EXPECT_EQ(enviar(kTemp, Origem::editor).numero, "1502");
}

// Each step of the one send and how it stops, for both entry points: what the representative is
// told, what the order holds afterwards, what the server received.
TEST_F(PedidoEnvioServiceTest, EachStepOfTheSendAndHowItStops) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    Tipo tipo;
    QString mensagem;  // contained in the result's message
    QString numero;    // the order's id afterwards
    bool recebido;     // the server received it
    QString envio;     // pedidos.envio afterwards
    PedidoOutbox::Estado outbox;
  } const casos[] = {
      {"enviado", [] {}, Tipo::enviado, "Pedido 1234 enviado com sucesso!", "1234", true, "E",
       PedidoOutbox::Estado::nenhum},
      {"cliente fora dos dados da empresa", [this] { await(db().deleteAll("CLIENTES")); },
       Tipo::recusado, "Pedido 20240131235959123: o cliente 77 não está mais nos dados da empresa.",
       kTemp, false, "A", PedidoOutbox::Estado::nenhum},
      {"preco que nao cabe no registro",
       [this] { await(db().updateQuery("update pedidos_itens set valor = '12345.67'")); },
       Tipo::recusado,
       "Pedido 20240131235959123: o preço do produto 10 (12345,67) não cabe nas 7 posições", kTemp,
       false, "A", PedidoOutbox::Estado::nenhum},
      {"preco negativo do servidor",
       [this] { await(db().updateQuery("update pedidos_itens set valor = '-12.50'")); },
       Tipo::recusado, "o preço do produto 10 tem valor negativo", kTemp, false, "A",
       PedidoOutbox::Estado::nenhum},
      {"numero que nao cabe em seis posicoes", [this] { faixa("999000", "1000999", "999999"); },
       Tipo::recusado, "O número do pedido 1000000 não cabe em 6 posições", kTemp, false, "A",
       PedidoOutbox::Estado::nenhum},
      {"sem credito",
       [this] {
         sessao("1");
         await(db().updateQuery("update CLIENTES set VLRPENDENTE = '1'"));
       },
       Tipo::semLimite, "Sem limite para esse Cliente", kTemp, false, "A",
       PedidoOutbox::Estado::nenhum},
      {"servidor recusa",
       [this] { server_->setFault("post_json_pedidos.php", "refuse=1&times=1"); }, Tipo::naoAceito,
       "Pedido 1234 não foi aceito pelo servidor", "1234", false, "A",
       PedidoOutbox::Estado::nenhum},
      {"servidor falha",
       [this] { server_->setFault("post_json_pedidos.php", "status=500&times=1"); }, Tipo::falha,
       "Erro ao enviar pedido", "1234", false, "A", PedidoOutbox::Estado::emCurso},
      {"aceito e nao marcado",
       [this] {
         await(db().updateQuery(
             "CREATE TRIGGER falha BEFORE UPDATE OF envio ON pedidos BEGIN SELECT RAISE(ABORT, "
             "'disco cheio simulado'); END"));
       },
       Tipo::aceitoNaoMarcado,
       "O pedido 1234 chegou ao servidor, mas não foi marcado como enviado aqui.", "1234", true,
       "A", PedidoOutbox::Estado::aceito},
  };
  for (const Caso& c : casos) {
    for (const Origem origem : {Origem::lote, Origem::editor}) {
      SCOPED_TRACE(std::string(c.nome) + (origem == Origem::editor ? " / editor" : " / envio"));
      limpar();
      await(db().updateQuery("DROP TRIGGER IF EXISTS falha"));
      await(db().deleteAll("CLIENTES"));
      cliente("77", "12345678901");
      faixa("1000", "1999", "1233");
      sessao("0");
      BOX.write("ultimopedido", 0);
      pedidoCompleto(kTemp);
      c.preparar();

      const EnvioPedido::Resultado r = enviar(kTemp, origem);
      EXPECT_EQ(r.tipo, c.tipo) << r.mensagem.toStdString();
      EXPECT_TRUE(r.mensagem.contains(c.mensagem)) << r.mensagem.toStdString();
      EXPECT_TRUE(inteiroEm(c.numero));
      EXPECT_EQ(envio(c.numero), c.envio);
      EXPECT_EQ(recebidos().size(), c.recebido ? 1 : 0);
      EXPECT_EQ(await(PedidoOutbox::estado(c.numero)), c.outbox);
      // Refused before numbering: no number was used either.
      if (c.numero == kTemp) EXPECT_EQ(BOX.read("ultimopedido").toInt(), 0);
      // The progress dialog is closed however the send ended.
      if (!progresso_.isEmpty()) EXPECT_EQ(progresso_.last(), "-");
    }
  }
}

TEST_F(PedidoEnvioServiceTest, AnOrderTheServerAcceptedIsOnlyMarkedNextTime) {
  pedidoCompleto(kTemp);
  await(db().updateQuery(
      "CREATE TRIGGER falha BEFORE UPDATE OF envio ON pedidos BEGIN SELECT RAISE(ABORT, "
      "'disco cheio simulado'); END"));
  EXPECT_EQ(enviar(kTemp, Origem::lote).tipo, Tipo::aceitoNaoMarcado);
  EXPECT_EQ(envio("1234"), "A");
  ASSERT_EQ(recebidos().size(), 1);

  // Marked by the next send, from either screen, without posting it again.
  await(db().updateQuery("DROP TRIGGER falha"));
  const auto r = enviar("1234", Origem::editor);
  EXPECT_EQ(r.tipo, Tipo::enviado);
  EXPECT_EQ(r.mensagem, "Pedido 1234 enviado com sucesso!");
  EXPECT_EQ(envio("1234"), "E");
  EXPECT_EQ(recebidos().size(), 1);
  EXPECT_EQ(await(PedidoOutbox::estado("1234")), PedidoOutbox::Estado::nenhum);
}

TEST_F(PedidoEnvioServiceTest, ANumberThatDoesNotFitLeavesTheOrderFreeToGoOnceCorrected) {
  // The override typed for the new format, sent with the old one: refused before the order takes
  // the number, so correcting the setting (or the override) is enough.
  pedidoCompleto(kTemp);
  BOX.write("mudarfaixa", "12345678");
  for (const Origem origem : {Origem::lote, Origem::editor}) {
    const auto r = enviar(kTemp, origem);
    EXPECT_EQ(r.tipo, Tipo::recusado);
    EXPECT_TRUE(r.mensagem.contains("não cabe em 6 posições")) << r.mensagem.toStdString();
    EXPECT_TRUE(inteiroEm(kTemp));
    EXPECT_FALSE(await(PedidoOutbox::emCurso("12345678")));
  }
  BOX.write("novopedido", true);
  const auto r = enviar(kTemp, Origem::lote);
  EXPECT_EQ(r.tipo, Tipo::enviado);
  EXPECT_EQ(numerosRecebidos(), QStringList({"00012345678"}));
}

TEST_F(PedidoEnvioServiceTest, TheLastNumberUsedIsOnTheDiskBeforeThePost) {
  // When the records are built (the number given, the post to come), the store's file already
  // holds the number: a program killed from there on does not give it again.
  pedidoCompleto(kTemp);
  BOX.write("mudarfaixa", "5000");
  BOX.flush();
  QStringList noDiscoAoMontar;
  envio_ = std::make_unique<EnvioPedido>(
      repo_, owner_.get(),
      EnvioPedido::Publisher{[this](const QString& m) { estados_.append("error:" + m); },
                             [&](const QString& t) {
                               if (t.startsWith("Montando"))
                                 noDiscoAoMontar.append(noDisco("ultimopedido").toString());
                             },
                             [] {}});
  EXPECT_EQ(enviar(kTemp, Origem::lote).tipo, Tipo::enviado);
  EXPECT_EQ(noDiscoAoMontar, QStringList({"5000"}));

  // The next order, the override's number taken: the one after it, not one of the range.
  pedidoCompleto(kTemp);
  EXPECT_EQ(enviar(kTemp, Origem::lote).numero, "5001");
  EXPECT_EQ(noDiscoAoMontar, QStringList({"5000", "5001"}));
}

}  // namespace
