/*
 * Checks the send screen's controller against a real database and a test server. buscarPedidos
 * lists the pending sales. enviarPedidos gives each one a number, builds fixed-width records,
 * posts them one by one, marks the accepted orders as sent, and returns a ResultadoEnvio. The
 * fixture records each progress text, with "-" for each close, and every state change. enviar()
 * clears both records after loading, so they hold only the send's own events. The checks look at
 * each order's envio flag, the outbox's emCurso mark, the stored ultimopedido key and the posts
 * the server received.
 */
#include "features/pedido_enviar/pedido_enviar_controller.h"

#include "features/pedido/pedido_repository_impl.h"
#include "pedido/pedido_outbox.h"
#include "support/pedido_fixture.h"

namespace {

using Resultado = PedidoEnviarController::ResultadoEnvio;

class PedidoEnviarControllerTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    novoController();
    cliente("77", "12345678901");
    cliente("78", "98765432000199");
    // Five departments: once an order has a note, recobs holds one record for each department.
    departamentos({"COMPRAS", "FINANCEIRO", "LOGISTICA", "VENDAS", "FISCAL"});
  }

  // Builds a new controller and connects its progress, progress-closed and state signals to the
  // lists this fixture keeps.
  void novoController() {
    ctrl_ = std::make_unique<PedidoEnviarController>(std::make_shared<PedidoRepositoryImpl>(api_));
    QObject::connect(ctrl_.get(), &PedidoEnviarController::progresso,
                     [this](const QString& t) { progresso_.append(t); });
    QObject::connect(ctrl_.get(), &PedidoEnviarController::progressoFechado,
                     [this] { progresso_.append("-"); });
    QObject::connect(ctrl_.get(), &ControllerBase::stateChanged,
                     [this] { estados_.append(toString(ctrl_->state().status)); });
  }

  // Loads the pending list first, then clears the records, so they hold only the events of
  // enviarPedidos.
  Resultado enviar() {
    await(ctrl_->buscarPedidos());
    progresso_.clear();
    estados_.clear();
    return await(ctrl_->enviarPedidos());
  }

  // Reloads the list and returns its ids in the order the controller lists them.
  QStringList pendentes() {
    await(ctrl_->buscarPedidos());
    QStringList out;
    for (const QVariantMap& p : ctrl_->state().pedidos) out.append(p.value("id").toString());
    return out;
  }

  // The "pedido" field of each post the server received, in the order they arrived, zero-padded
  // (for example "001234").
  static QStringList numerosRecebidos() {
    QStringList out;
    for (const QJsonValue& v : recebidos()) out.append(v.toObject().value("pedido").toString());
    return out;
  }

  std::unique_ptr<PedidoEnviarController> ctrl_;
  QStringList progresso_;
  QStringList estados_;
};

TEST_F(PedidoEnviarControllerTest, SendsEachPendingSaleAndTheServerReadsItsRecords) {
  // In recitens this order's item 123 appears as quantity 000006, price 0012,50 and last field
  // 00010,12346, which is 10.123456 rounded to five places.
  pedido("20240131235959123", "77", {{"123", "6.0", "12.5", "10.123456"}, {"9", "1", "3", "2"}});
  await(db().insert("OBSPEDIDO", {{"id_pedido", "20240131235959123"},
                                  {"sigla", "LOG"},
                                  {"nome", "LOGISTICA"},
                                  {"obs", QString(200, QChar(u'ã'))}}));
  await(db().insert("EPPPEDIDO", {{"id_pedido", "20240131235959123"},
                                  {"id_cliente", "12345678901"},
                                  {"cep", "01310100"},
                                  {"endereco", "Avenida Paulista"},
                                  {"uf", "SP"}}));
  pedido("20240130100000000", "78", {{"5", "1", "1", "1"}}, "2024-01-30 10:00:00", "A", "P");
  pedido("900", "78", {}, "2024-01-30 10:00:00", "E");
  await(db().insert("PRODUTOS", {{"codigo", "9"}, {"nome", "ARROZ"}}));
  await(db().insert("PRODUTOS", {{"codigo", "123"}, {"nome", "FEIJAO"}}));

  EXPECT_EQ(pendentes(), QStringList({"20240131235959123"}));  // sales not yet sent only
  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::enviados);
  EXPECT_EQ(r.numeros, QStringList({"1234"}));
  EXPECT_EQ(PedidoEnviarController::textoEnviados(r.numeros), "Pedidos Enviados!\n[1234]");
  EXPECT_EQ(progresso_,
            QStringList({"Montando o Pedido 1234", "-", "Enviando o Pedido 1234", "-"}));
  EXPECT_EQ(envio("1234"), "E");
  EXPECT_EQ(BOX.read("ultimopedido").toString(), "1234");
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1234")));
  EXPECT_EQ(ctrl_->state().pedido.value_or(QVariantMap()).value("nome"), "Cliente 77");
  EXPECT_EQ(estados_.last(), "PedidoEnviarStatus.loaded");

  const QJsonArray rec = recebidos();
  ASSERT_EQ(rec.size(), 1);
  const QJsonObject o = rec[0].toObject();
  EXPECT_EQ(o.value("idempresa").toString(), "1");
  EXPECT_EQ(o.value("codvendedor").toString(), "0042");
  // The order number is padded to six digits here. With novopedido set, the next send pads it to
  // eleven.
  EXPECT_EQ(o.value("pedido").toString(), "001234");
  EXPECT_EQ(o.value("recpedid").toString(),
            "001234|00012345678901|31012024|31012024|2359|0|0         |30/60/90 D|          "
            "|N|N|7|000|000|0042");
  // Items by product name: ARROZ (9) before FEIJAO (123).
  EXPECT_EQ(o.value("recitens").toString(),
            "001234|00000009|000001|0003,00|TABELA 1  |0042|00002,00000"
            "001234|00000123|000006|0012,50|TABELA 1  |0042|00010,12346");
  // Five departments once one has a note; the note cut to 140 characters.
  const QString obs = o.value("recobs").toString();
  // Each department record ends in "|0042", so there are five matches, one per department.
  EXPECT_EQ(obs.count("|0042"), 5);
  // The department name is padded to ten characters, and the 200-character note is cut to 140.
  EXPECT_TRUE(obs.contains("001234|LOGISTICA |" + QString(140, QChar(u'ã')) + "|0042"));
  // The address is left-justified to 40, the blank fields are padded to 15, 20, 15 and 15, and
  // then come the state and the postal code.
  EXPECT_EQ(o.value("receep").toString(),
            "001234|00077|" + QString("Avenida Paulista").leftJustified(40) + '|' +
                QString(15, ' ') + '|' + QString(20, ' ') + '|' + QString(15, ' ') + '|' +
                QString(15, ' ') + "|SP|01310100");

  // The next one: the eleven-digit format, and a bare order sends empty members.
  BOX.write("novopedido", true);
  // Moves the "P" order onto the pending list. With no items left, it shows that an order with no
  // items sends empty recitens, recobs and receep.
  await(db().updateQuery("UPDATE pedidos SET situacao = 'V' WHERE situacao = 'P'"));
  await(db().deleteAll("pedidos_itens"));
  EXPECT_EQ(enviar().numeros, QStringList({"1235"}));
  const QJsonObject bare = recebidos().last().toObject();
  EXPECT_EQ(bare.value("pedido").toString(), "00000001235");
  EXPECT_TRUE(bare.value("recpedid").toString().startsWith("00000001235|98765432000199|30012024"));
  EXPECT_EQ(bare.value("recitens").toString(), "");
  EXPECT_EQ(bare.value("recobs").toString(), "");
  EXPECT_EQ(bare.value("receep").toString(), "");

  // Nothing pending: an empty list.
  const Resultado nada = enviar();
  EXPECT_EQ(nada.tipo, Resultado::Tipo::enviados);
  EXPECT_EQ(PedidoEnviarController::textoEnviados(nada.numeros), "Pedidos Enviados!\n[]");
}

TEST_F(PedidoEnviarControllerTest, ARefusedOrderStaysPendingAndIsNumberedAgain) {
  pedido("20240103000000000", "77", {{"1", "1", "1", "1"}}, "2024-01-03 10:00:00");
  pedido("20240102000000000", "77", {{"1", "1", "1", "1"}}, "2024-01-02 10:00:00");
  pedido("20240101000000000", "77", {{"1", "1", "1", "1"}}, "2024-01-01 10:00:00");
  // After one accepted post, the next post is refused once. So 1234 is accepted, 1235 is refused,
  // and 1236 is accepted.
  server_->setFault("post_json_pedidos.php", "refuse=1&after=1&times=1");

  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::enviados);
  EXPECT_EQ(r.numeros, QStringList({"1234", "1236"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234", "001236"}));
  EXPECT_EQ(pendentes(), QStringList({"1235"}));
  // A refused order is not kept in the outbox. Because of that, the next send gives it a new
  // number (1237) rather than 1235 again.
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1235")));

  // Refused: not at the server, so it is numbered again on the next send.
  EXPECT_EQ(enviar().numeros, QStringList({"1237"}));
  EXPECT_EQ(itensDe("1237"), 1);
  EXPECT_TRUE(pendentes().isEmpty());
}

TEST_F(PedidoEnviarControllerTest, TheCreditCheckStopsTheSendAtTheFirstCustomerOverTheLimit) {
  sessao("1");
  // Customer 79 gets "0" where 77 and 78 get the fixture's default; the send stops at this
  // customer's order.
  cliente("79", "11122233344", "0");
  pedido("20240103000000000", "77", {{"1", "1", "10", "1"}}, "2024-01-03 10:00:00");
  pedido("20240102000000000", "79", {{"1", "1", "10", "1"}}, "2024-01-02 10:00:00");
  pedido("20240101000000000", "77", {{"1", "1", "10", "1"}}, "2024-01-01 10:00:00");

  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::mensagem);
  EXPECT_EQ(r.mensagem,
            "Sem limite para esse Cliente (pedidos em aberto), favor validar com seu Gestor.");
  // 1234 went before the stop. The orders that were not reached keep their original ids and are
  // not numbered.
  EXPECT_EQ(r.numeros, QStringList({"1234"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234"}));
  EXPECT_EQ(pendentes(), QStringList({"20240102000000000", "20240101000000000"}));
  EXPECT_EQ(estados_.last(), "PedidoEnviarStatus.loaded");
}

TEST_F(PedidoEnviarControllerTest, APostWithoutAnAnswerKeepsItsNumberForTheRetry) {
  pedido("20240102000000000", "77", {{"1", "2", "10", "1"}}, "2024-01-02 10:00:00");
  pedido("20240101000000000", "78", {{"1", "1", "10", "1"}}, "2024-01-01 10:00:00");
  // The 300 ms limit runs out while the server holds its answer for 1500 ms. The server still
  // records the post, so it appears in numerosRecebidos.
  api_->setTimeouts(2000, 300);
  // The server takes the order but answers after the client gave up.
  server_->setFault("post_json_pedidos.php", "delay=1500&times=1");

  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::nenhum);
  EXPECT_TRUE(r.numeros.isEmpty());
  EXPECT_EQ(ctrl_->state().status, PedidoEnviarStatus::error);
  EXPECT_FALSE(ctrl_->state().errorMessage.value_or("").isEmpty());
  EXPECT_EQ(progresso_.last(), "-");  // the progress dialog is closed
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234"}));
  // Not reported as sent, still pending, under the number it went with; the next one untouched.
  EXPECT_EQ(envio("1234"), "A");
  EXPECT_EQ(itensDe("1234"), 1);
  EXPECT_TRUE(await(PedidoOutbox::emCurso("1234")));
  // Only 1234 is kept, still unsent; the second order was never reached, so it is back under its
  // own id.
  EXPECT_EQ(pendentes(), QStringList({"1234", "20240101000000000"}));
  // The number reserved for the order the send did not reach is given back.
  EXPECT_EQ(BOX.read("ultimopedido").toString(), "1234");

  // The retry sends the same number again (the back office sees one order twice, not two).
  api_->setTimeouts(5000, 5000);
  // Longer limits let the retry post 1234 again before the order that follows it.
  const Resultado retry = enviar();
  EXPECT_EQ(retry.numeros, QStringList({"1234", "1235"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234", "001234", "001235"}));
  EXPECT_EQ(envio("1234"), "E");
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1234")));
  EXPECT_EQ(ids(), QStringList({"1234", "1235"}));
}

TEST_F(PedidoEnviarControllerTest, ASendThatEndsWithoutAResultShowsWhyAndSendsNothingMore) {
  struct Caso {
    const char* nome;
    QString falha;  // server fault; empty: none
    QString qtde;
    QString mensagem;  // contained in the error banner
    bool emCurso;      // the number is kept for the retry
  } const casos[] = {
      {"erro do servidor", "status=500", "1", "Erro ao enviar pedido", true},
      {"resposta que nao e JSON", "nojson=1", "1", "Erro ao enviar pedido", true},
  };
  // Each case empties the orders and resets the server, so faults and rows from the case before
  // are gone.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    await(db().deleteAll("pedidos"));
    await(db().deleteAll("pedidos_itens"));
    server_->reset();
    pedido("20240102000000000", "77", {{"1", c.qtde, "10", "1"}}, "2024-01-02 10:00:00");
    pedido("20240101000000000", "77", {{"1", "1", "10", "1"}}, "2024-01-01 10:00:00");
    if (!c.falha.isEmpty()) server_->setFault("post_json_pedidos.php", c.falha);
    // The numbers are 1234 and then 1244. faixa is given one less (1233, 1243) as its third value,
    // and the checks expect the first order to be numbered exactly `numero`.
    const QString numero = QString::number(1234 + 10 * int(&c - casos));
    faixa("1000", "1999", QString::number(numero.toInt() - 1));

    const Resultado r = enviar();
    EXPECT_EQ(r.tipo, Resultado::Tipo::nenhum);
    EXPECT_EQ(ctrl_->state().status, PedidoEnviarStatus::error);
    EXPECT_TRUE(ctrl_->state().errorMessage.value_or("").contains(c.mensagem))
        << ctrl_->state().errorMessage.value_or("").toStdString();
    EXPECT_EQ(envio(numero), "A");
    EXPECT_EQ(await(PedidoOutbox::emCurso(numero)), c.emCurso);
    EXPECT_EQ(pendentes(), QStringList({numero, "20240101000000000"}));
    EXPECT_EQ(progresso_.last(), "-");
  }
}

// All three are numbered before the first post; the first is accepted (its marking runs while the
// second's post is on its way), the second gets no answer: the first counts as sent, the second
// keeps its number for the retry, and the third, never reached, gets its own id back.
TEST_F(PedidoEnviarControllerTest, AFailureAfterAnAcceptedOrderGivesBackOnlyTheNumbersNotReached) {
  pedido("20240103000000000", "77", {{"1", "1", "10", "1"}}, "2024-01-03 10:00:00");
  pedido("20240102000000000", "78", {{"1", "2", "10", "1"}}, "2024-01-02 10:00:00");
  pedido("20240101000000000", "77", {{"1", "3", "10", "1"}}, "2024-01-01 10:00:00");
  // The first post is accepted, and the second gets a 500 error once.
  server_->setFault("post_json_pedidos.php", "status=500&after=1&times=1");

  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::nenhum);
  EXPECT_EQ(r.numeros, QStringList({"1234"}));
  EXPECT_EQ(envio("1234"), "E");
  ASSERT_TRUE(ctrl_->state().pedido.has_value());
  EXPECT_EQ(ctrl_->state().pedido->value("id").toString(), "1234");
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1234")));
  EXPECT_TRUE(await(PedidoOutbox::emCurso("1235")));
  EXPECT_FALSE(await(PedidoOutbox::emCurso("1236")));
  EXPECT_FALSE(await(PedidoOutbox::emCurso("20240101000000000")));
  EXPECT_EQ(pendentes(), QStringList({"1235", "20240101000000000"}));
  EXPECT_EQ(itensDe("20240101000000000"), 1);
  // The stored counter stays on 1235, the number kept for the retry. 1236 was given back along
  // with the third order's id.
  EXPECT_EQ(BOX.read("ultimopedido").toString(), "1235");

  const Resultado retry = enviar();
  EXPECT_EQ(retry.numeros, QStringList({"1235", "1236"}));
  // (the refused post never reached the server's list)
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234", "001235", "001236"}));
  EXPECT_EQ(ids(), QStringList({"1234", "1235", "1236"}));
  EXPECT_TRUE(pendentes().isEmpty());
}

// An order that cannot go (its data cannot be written, its customer is no longer in the company's
// data) is named with its reason and never numbered; the orders after it still go.
TEST_F(PedidoEnviarControllerTest, AnOrderThatCannotGoIsNamedAndTheOthersStillGo) {
  // The quantity "dois" is not a number, the price 12345.67 is too long for its seven positions,
  // and customer 90 no longer exists. Only customer 78's order can go.
  pedido("20240104000000000", "77", {{"1", "dois", "10", "1"}}, "2024-01-04 10:00:00");
  pedido("20240103000000000", "77", {{"1", "1", "12345.67", "1"}}, "2024-01-03 10:00:00");
  pedido("20240102000000000", "90", {{"1", "1", "10", "1"}}, "2024-01-02 10:00:00");
  pedido("20240101000000000", "78", {{"1", "1", "10", "1"}}, "2024-01-01 10:00:00");

  // The order of a customer a later import removed is still listed, with its code.
  await(ctrl_->buscarPedidos());
  ASSERT_EQ(ctrl_->state().pedidos.size(), 4);
  EXPECT_EQ(ctrl_->state().pedidos[2].value("cliente").toString(), "90");
  EXPECT_EQ(ctrl_->state().pedidos[2].value("nome").toString(),
            "90 (não está mais nos dados da empresa)");

  const Resultado r = enviar();
  EXPECT_EQ(r.tipo, Resultado::Tipo::enviados);
  EXPECT_EQ(r.numeros, QStringList({"1234"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234"}));
  ASSERT_EQ(r.naoEnviados.size(), 3);
  EXPECT_TRUE(r.naoEnviados[0].startsWith(
      "Pedido 20240104000000000: a quantidade do produto 1 não é um número (\"dois\")"));
  EXPECT_TRUE(
      r.naoEnviados[1].startsWith("Pedido 20240103000000000: o preço do produto 1 "
                                  "(12345,67) não cabe nas 7 posições do registro."));
  EXPECT_EQ(r.naoEnviados[2],
            "Pedido 20240102000000000: o cliente 90 não está mais nos dados da empresa. Pedido não "
            "enviado.");
  // What went, in a banner that is no success (the screen lists what did not go).
  const auto aviso = PedidoEnviarController::aviso(r);
  // Some orders were not sent, so the banner is informacao rather than a success, even though it
  // lists 1234.
  EXPECT_EQ(aviso.tipo, PedidoEnviarController::Aviso::Tipo::informacao);
  EXPECT_EQ(aviso.texto, "Pedidos Enviados!\n[1234]");
  // None of them took a number.
  EXPECT_EQ(pendentes(),
            QStringList({"20240104000000000", "20240103000000000", "20240102000000000"}));
  EXPECT_EQ(ids(),
            QStringList({"1234", "20240102000000000", "20240103000000000", "20240104000000000"}));
  EXPECT_EQ(BOX.read("ultimopedido").toString(), "1234");
}

TEST_F(PedidoEnviarControllerTest, ASecondSendWhileOneRunsDoesNothing) {
  pedido("20240101000000000", "77", {{"1", "1", "10", "1"}});
  // The 300 ms delay keeps the first send running while the second call is made.
  server_->setFault("post_json_pedidos.php", "delay=300");
  await(ctrl_->buscarPedidos());
  // This call is not awaited yet, so the send is still running when enviando() is checked.
  auto primeiro = ctrl_->enviarPedidos();
  EXPECT_TRUE(ctrl_->enviando());
  const Resultado segundo = await(ctrl_->enviarPedidos());
  // While a send is running, a second call returns emAndamento and posts nothing; the server
  // receives only one post.
  EXPECT_EQ(segundo.tipo, Resultado::Tipo::emAndamento);
  EXPECT_EQ(await(std::move(primeiro)).numeros, QStringList({"1234"}));
  EXPECT_EQ(numerosRecebidos(), QStringList({"001234"}));
}

}  // namespace
