/*
 * Drives the pending-orders send screen in the application window, from the seeded database rows
 * to what the demo server receives. The fixture logs in as the demo representative, waits until
 * the home screen's import has finished, and keeps two customer codes whose pending credit is
 * above 1000. Each test seeds pending orders straight into pedidos and pedidos_itens, opens
 * "/pedido/enviar", waits until the controller reports loaded and then presses "enviar_pedidos".
 * The tests then check the banner, the notice dialog, the list model, the orders the server
 * recorded and the envio column. Server faults and a deleted customer cover the failing paths.
 */
#include "pages/pedido_enviar/pedido_enviar_page.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "framework/notice_dialog.h"
#include "framework/progress_dialog.h"
#include "pages/home/home_page.h"
#include "support/app_fixture.h"
#include "widgets/pedido_list_model.h"
#include "widgets/top_bar.h"

namespace {

// clientes_ is filled by SetUp and must hold two codes before any test calls pedido().
class PedidoEnviarPageTest : public AppFixture {
 protected:
  // Logged in as the demo representative, the day's import done, on the send screen.
  void SetUp() override {
    // The base fixture is set up before start(), and the login page is waited for before
    // credentials are typed.
    AppFixture::SetUp();
    start();
    QTRY_VERIFY_WITH_TIMEOUT(page<LoginPage>() && page<LoginPage>()->ready(), 10000);
    entrar(DemoServer::demoUser(), DemoServer::demoPassword());
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>() && page<HomePage>()->ready(), 10000);
    // finalizou marks the end of the day's import, which talks to the demo server, hence the
    // longer 30 second wait.
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 30000);
    // An import that ended in error is stopped here rather than left to surface later as an empty
    // customer query.
    ASSERT_NE(page<HomePage>()->controller().state().status, HomeStatus::error);
    // Customers whose credit covers the orders (the demo session checks credit).
    const auto rows =
        sql("select CODCLI from CLIENTES where cast(VLRPENDENTE as double) > 1000 "
            "order by cast(CODCLI as integer) limit 2");
    // The tests index clientes_[0] and clientes_[1], so fewer than two qualifying customers stops
    // the test here instead of going out of range later. The casts order codes numerically, so
    // "10" comes after "9".
    ASSERT_EQ(rows.size(), 2);
    // Codes are kept as text because the pedidos rows store the customer as a string.
    for (const Row& r : rows) clientes_.append(r.value("CODCLI").toString());
  }

  // QCoro::waitFor blocks until the statement has run, so the next line already sees its effect;
  // exec is for statements without rows.
  static void exec(const QString& q, const QVariantList& args = {}) {
    QCoro::waitFor(DatabaseHelper::instance().updateQuery(q, args));
  }
  // Returns the rows as Row maps keyed by column name; an empty list when nothing matches.
  static QList<Row> sql(const QString& q, const QVariantList& args = {}) {
    return QCoro::waitFor(DatabaseHelper::instance().queryRows(q, args));
  }

  // Seeds one pending order (envio "A", situacao "V") with a single item of product 1: 2 units at
  // 10.5, so 21 in all.
  void pedido(const QString& id, const QString& cliente, const QString& data) {
    QCoro::waitFor(DatabaseHelper::instance().insert("pedidos", {{"id", id},
                                                                 {"cliente", cliente},
                                                                 {"datapedido", data},
                                                                 {"obs", ""},
                                                                 {"envio", "A"},
                                                                 {"forma_pagamento", "28 DIAS"},
                                                                 {"codtabela", "1"},
                                                                 {"situacao", "V"}}));
    // The item refers back to the order by id_pedido, so the order row is inserted first.
    QCoro::waitFor(DatabaseHelper::instance().insert("pedidos_itens", {{"id_pedido", id},
                                                                       {"dt_lan", "1"},
                                                                       {"cod_produto", "1"},
                                                                       {"qtde", "2"},
                                                                       {"valor", "10.5"},
                                                                       {"obs", ""},
                                                                       {"custo", "9"},
                                                                       {"nome_negoc", "T1"}}));
  }

  // On failure the wait macros end with a plain return, which only compiles inside the void
  // lambdas. A timeout records the failure and abrir still returns; the callers ASSERT_TRUE the
  // pointer.
  PedidoEnviarPage* abrir() {
    nav()->push("/pedido/enviar");
    PedidoEnviarPage* p = nullptr;
    // The page is looked up again on every retry because it may not exist yet when push() returns.
    [&] { QTRY_VERIFY_WITH_TIMEOUT((p = page<PedidoEnviarPage>()) && p->ready(), 10000); }();
    // The loaded wait reads p's controller, so it only runs when the page was found.
    if (p)
      [&] {
        // The tests read the model's rows right after abrir, which only holds once the status is
        // loaded.
        QTRY_COMPARE_WITH_TIMEOUT(p->controller().state().status, PedidoEnviarStatus::loaded,
                                  10000);
      }();
    return p;
  }

  // Customer codes chosen by SetUp, ordered by numeric code.
  QStringList clientes_;
};

TEST_F(PedidoEnviarPageTest, ListsThePendingSalesAndSendsThemAll) {
  // Seeded first; the checks below expect this order in row 0.
  pedido("20240131235959123", clientes_[0], "2024-01-31 23:59:59.123456");
  pedido("20240130080000000", clientes_[1], "2024-01-30 08:00:00.000000");
  PedidoEnviarPage* p = abrir();
  ASSERT_TRUE(p);
  auto* lista = find<QListView>("pedidos_pendentes");
  ASSERT_TRUE(lista && lista->isVisible());
  PedidoListModel* m = p->model();
  // Both seeded orders are pending, so both are listed.
  ASSERT_EQ(m->rowCount(), 2);
  const QModelIndex primeiro = m->index(0, 0);
  EXPECT_EQ(primeiro.data(PedidoListModel::NumeroRole), "Pedido\n20240131235959123");
  EXPECT_TRUE(primeiro.data(PedidoListModel::TituloRole).toString().startsWith("Cliente: "));
  EXPECT_EQ(primeiro.data(PedidoListModel::SubtituloRole), "Pedido em Venda");
  // datapedido is shown as day/month/year over hours:minutes; seconds and the fraction are
  // dropped.
  EXPECT_EQ(primeiro.data(PedidoListModel::DataRole), "31/01/2024\n23:59");
  EXPECT_EQ(primeiro.data(PedidoListModel::FitaRole), "Em Aberto");
  EXPECT_EQ(p->findChild<TopBar*>("top_bar")->titleLabel()->text(), "Pedidos pendentes de Envio");

  // Every progress text in the order it was emitted; the first and last are checked after the
  // send.
  QStringList progresso;
  QObject::connect(&p->controller(), &PedidoEnviarController::progresso,
                   [&progresso](const QString& t) {
                     progresso.append(t);
                     // Each message must arrive while the progress dialog is up, so a message sent
                     // after the dialog closed fails here.
                     EXPECT_NE(ProgressDialog::current(), nullptr);
                   });
  QTest::mouseClick(find<QPushButton>("enviar_pedidos"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().startsWith("Pedidos Enviados!\n["), 20000);
  // mid(19) skips the 19 characters of "Pedidos Enviados!\n[" and chopped(1) drops "]". For
  // example, "Pedidos Enviados!\n[A, B]" gives "A, B", which splits into A and B.
  const QStringList numeros = bannerText().mid(19).chopped(1).split(", ");
  ASSERT_EQ(numeros.size(), 2) << bannerText().toStdString();
  // The first order is built before anything is sent, and the last message is the send of the last
  // number in the banner.
  EXPECT_EQ(progresso.first(), "Montando o Pedido " + numeros[0]);
  EXPECT_EQ(progresso.last(), "Enviando o Pedido " + numeros[1]);
  // Once every order has gone, the reloaded list shows its empty-state label.
  QTRY_VERIFY_WITH_TIMEOUT(find<QLabel>("nenhum_pendente")->isVisible(), 10000);
  EXPECT_EQ(ProgressDialog::current(), nullptr);
  EXPECT_EQ(server_->pedidos().size(), 2);
  // Both local rows are marked sent ('E') after the server took them.
  EXPECT_EQ(sql("select id from pedidos where envio = 'E'").size(), 2);
}

TEST_F(PedidoEnviarPageTest, AFailedSendSaysWhyAndKeepsTheOrderOnTheList) {
  pedido("20240131235959123", clientes_[0], "2024-01-31 23:59:59.123456");
  PedidoEnviarPage* p = abrir();
  ASSERT_TRUE(p);
  // Every post to the order endpoint now answers with an HTTP 500.
  server_->setFault("post_json_pedidos.php", "status=500");
  QTest::mouseClick(find<QPushButton>("enviar_pedidos"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Erro ao enviar pedido"), 20000);
  // After the error the controller reloads the list instead of staying busy.
  QTRY_COMPARE_WITH_TIMEOUT(p->controller().state().status, PedidoEnviarStatus::loaded, 10000);
  ASSERT_EQ(p->model()->rowCount(), 1);
  // The ribbon still reads "Em Aberto", so the row was not marked sent.
  EXPECT_EQ(p->model()->index(0, 0).data(PedidoListModel::FitaRole), "Em Aberto");
  EXPECT_EQ(ProgressDialog::current(), nullptr);
  // Neither the progress dialog nor the page loader is left open after the failure.
  EXPECT_FALSE(p->loaderOpen());
}

// An order whose customer a later import removed is still listed, and the send names it and its
// customer's code instead of leaving it out silently; the other orders go.
TEST_F(PedidoEnviarPageTest, AnOrderWhoseCustomerIsGoneIsListedAndRefusedByName) {
  pedido("20240131235959123", clientes_[0], "2024-01-31 23:59:59.123456");
  pedido("20240130080000000", clientes_[1], "2024-01-30 08:00:00.000000");
  // The order stays in pedidos while its customer row is removed, as a later import would leave
  // it.
  exec("delete from CLIENTES where CODCLI = ?", {clientes_[0]});
  PedidoEnviarPage* p = abrir();
  ASSERT_TRUE(p);
  // Both orders are listed even though one customer is gone.
  ASSERT_EQ(p->model()->rowCount(), 2);
  EXPECT_EQ(p->model()->index(0, 0).data(PedidoListModel::TituloRole).toString(),
            "Cliente: " + clientes_[0] + " (não está mais nos dados da empresa)");

  QTest::mouseClick(find<QPushButton>("enviar_pedidos"), Qt::LeftButton);
  // What went in the banner; what did not, with its reason, in a notice.
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().startsWith("Pedidos Enviados!\n["), 20000);
  // Only the order whose customer exists went, so the banner holds one number.
  const QString enviado = bannerText().mid(19).chopped(1);
  // The refused order never reached the server.
  EXPECT_EQ(server_->pedidos().size(), 1);
  NoticeDialog* aviso = nullptr;
  // The notice comes after the banner, so it is waited for; the loop keeps the pointer it found.
  QTRY_VERIFY_WITH_TIMEOUT((aviso = find<NoticeDialog>("notice_dialog")) != nullptr, 10000);
  EXPECT_EQ(aviso->findChild<QLabel*>("notice_dialog_title")->text(), "Pedidos não enviados");
  const auto linhas = aviso->findChildren<QLabel*>("notice_dialog_line");
  ASSERT_EQ(linhas.size(), 1);
  EXPECT_EQ(linhas[0]->text(), "Pedido 20240131235959123: o cliente " + clientes_[0] +
                                   " não está mais nos dados da empresa. Pedido não enviado.");
  // The notice blocks the screen until it is closed, and only then does the list reload.
  QTest::mouseClick(aviso->findChild<QPushButton*>("notice_dialog_close"), Qt::LeftButton);
  QTRY_VERIFY(find<NoticeDialog>("notice_dialog") == nullptr);
  // The list again: the refused order stays, the other one went.
  QTRY_VERIFY_WITH_TIMEOUT(
      p->controller().state().status == PedidoEnviarStatus::loaded && p->model()->rowCount() == 1,
      10000);
  // The refused order keeps its local id and stays pending.
  EXPECT_EQ(p->model()->pedidos().first().value("id").toString(), "20240131235959123");
  // The sent row is looked up by the number from the banner, so it now carries that number as its
  // id and envio 'E'.
  EXPECT_EQ(sql("select envio from pedidos where id = ?", {enviado}).value(0).value("envio"), "E");
}

// The server refuses the only order: no "Pedidos Enviados!" with an empty list, but an error that
// says nothing went and the order stays pending, and the notice naming it.
TEST_F(PedidoEnviarPageTest, NotOneOrderAcceptedIsAnErrorNotASuccess) {
  pedido("20240131235959123", clientes_[0], "2024-01-31 23:59:59.123456");
  PedidoEnviarPage* p = abrir();
  ASSERT_TRUE(p);
  // The order endpoint refuses the order instead of accepting it.
  server_->setFault("post_json_pedidos.php", "refuse=1&times=1");
  QTest::mouseClick(find<QPushButton>("enviar_pedidos"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(
      bannerText(),
      QString("Nenhum pedido foi enviado: o pedido não foi aceito e continua pendente."), 20000);
  // A send in which no order was accepted shows an error banner, not the success banner with an
  // empty list.
  EXPECT_EQ(Messages::current()->kind(), Banner::Kind::Error);
  NoticeDialog* aviso = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((aviso = find<NoticeDialog>("notice_dialog")) != nullptr, 10000);
  const auto linhas = aviso->findChildren<QLabel*>("notice_dialog_line");
  ASSERT_EQ(linhas.size(), 1);
  // Only the ending is compared because the line starts with the order's number.
  EXPECT_TRUE(linhas[0]->text().endsWith(
      " não foi aceito pelo servidor e continua pendente de envio, tente novamente."))
      << linhas[0]->text().toStdString();
  // The list reload is checked only after the notice is closed.
  QTest::mouseClick(aviso->findChild<QPushButton*>("notice_dialog_close"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(
      p->controller().state().status == PedidoEnviarStatus::loaded && p->model()->rowCount() == 1,
      10000);
  // The server recorded nothing and the local row is still pending ('A').
  EXPECT_TRUE(server_->pedidos().isEmpty());
  EXPECT_EQ(sql("select id from pedidos where envio = 'A'").size(), 1);
}

TEST_F(PedidoEnviarPageTest, NothingPendingAndTheWayBack) {
  PedidoEnviarPage* p = abrir();
  ASSERT_TRUE(p);
  // With no orders seeded, the empty-state label is shown instead of the list.
  EXPECT_TRUE(find<QLabel>("nenhum_pendente")->isVisible());
  EXPECT_EQ(find<QLabel>("nenhum_pendente")->text(), "Nenhum Pedido pendende de envio");
  QTest::mouseClick(find<QPushButton>("enviar_pedidos"), Qt::LeftButton);
  // Sending with nothing pending is still reported as a success, with an empty list of numbers.
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), QString("Pedidos Enviados!\n[]"), 10000);

  // The back button is only pressed once the loader has closed.
  QTRY_VERIFY(!p->loaderOpen());
  QTest::mouseClick(p->findChild<QWidget*>("top_bar_back"), Qt::LeftButton);
  // Back from the send screen leads to the home route.
  QTRY_COMPARE(route(), QString("/home"));
}

}  // namespace
