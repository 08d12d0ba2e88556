// The order list of the application: an order whose customer a later import removed is still
// the representative's, so it stays listed with the customer code it keeps and a notice, and it
// can still be opened and deleted.
#include <QDir>
#include <QListView>

#include "pages/pedido/pedido_page.h"
#include "pages/pedido_novo/pedido_novo_page.h"
#include "support/sessao_app_fixture.h"
#include "widgets/pedido_list_model.h"

namespace {

// SetUp enters with a saved session and adds customer 501 with enough pending credit for its
// orders; code 777 is never inserted, so an order for it has no customer.
class PedidoListaPageTest : public SessaoAppFixture {
 protected:
  void SetUp() override {
    SessaoAppFixture::SetUp();
    entrarComSessao();
    QCoro::waitFor(db().insert("CLIENTES", {{"CODCLI", "501"},
                                            {"nome", "MERCEARIA BOA VISTA"},
                                            {"cpf_cnpj", "12345678000190"},
                                            {"VLRPENDENTE", "5000"},
                                            {"STATUS", "A"},
                                            {"DESC01", "1"}}));
  }

  // Seeds a pending proposal (envio "A", situacao "P") with no items and no payment term; the list
  // shows it as "Proposta em Aberto".
  static void pedido(const QString& id, const QString& cliente, const QString& data) {
    QCoro::waitFor(db().insert("pedidos", {{"id", id},
                                           {"cliente", cliente},
                                           {"datapedido", data},
                                           {"obs", ""},
                                           {"envio", "A"},
                                           {"forma_pagamento", ""},
                                           {"codtabela", "TAB01"},
                                           {"situacao", "P"}}));
  }

  // The wait sits in a void lambda because the macro returns on failure. The page must be ready,
  // loaded and without its loader before the tests read the model or click a card.
  PedidoPage* abrirLista() {
    nav()->push("/pedido");
    PedidoPage* p = nullptr;
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT((p = page<PedidoPage>()) && p->ready() &&
                                   p->controller().state().status == PedidoStatus::loaded &&
                                   !p->loaderOpen(),
                               5000);
    }();
    return p;
  }

  // Saves a picture only when the screenshot folder variable is set; otherwise it returns at once.
  // The 200 ms wait lets pending events run before the window is grabbed.
  void fotografar(const QString& nome) {
    const QString pasta = qEnvironmentVariable("VENDRIX_SHOTS_DIR");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    QTest::qWait(200);
    window_->grab().save(QDir(pasta).filePath(nome));
  }
};

TEST_F(PedidoListaPageTest, AnOrderWhoseCustomerIsGoneStaysListedWithANoticeAndCanBeDeleted) {
  pedido("20261214100000000", "501", "2026-12-14 10:00:00.000");
  // Made for customer 777, whom the company's data no longer holds.
  pedido("20261214110000000", "777", "2026-12-14 11:00:00.000");

  PedidoPage* lista = abrirLista();
  ASSERT_TRUE(lista);
  QTRY_COMPARE(lista->model()->rowCount(), 2);
  // Row 0 is the order of customer 777, seeded second with the later datapedido.
  const QModelIndex orfao = lista->model()->index(0, 0);
  EXPECT_EQ(orfao.data(PedidoListModel::NumeroRole), "Pedido\n20261214110000000");
  EXPECT_EQ(orfao.data(PedidoListModel::TituloRole),
            "Cliente: 777 (não consta mais nos dados da empresa)");
  // ClienteAusenteRole flags the missing customer, and the title keeps the stored code with the
  // notice.
  EXPECT_TRUE(orfao.data(PedidoListModel::ClienteAusenteRole).toBool());
  EXPECT_EQ(orfao.data(PedidoListModel::SubtituloRole), "Proposta em Aberto");
  const QModelIndex normal = lista->model()->index(1, 0);
  EXPECT_EQ(normal.data(PedidoListModel::TituloRole), "Cliente: MERCEARIA BOA VISTA");
  EXPECT_FALSE(normal.data(PedidoListModel::ClienteAusenteRole).toBool());
  fotografar("pedido_lista_cliente_ausente.png");

  // The search by the code it keeps finds it.
  lista->controller().pesquisar("777");
  // The search matches the customer code the order keeps, even though no CLIENTES row exists for
  // it.
  QTRY_COMPARE_WITH_TIMEOUT(lista->model()->rowCount(), 1, 3000);
  EXPECT_EQ(lista->model()->pedidos().first().value("id"), "20261214110000000");

  // Opened and deleted like any other.
  QTest::mouseClick(lista->lista()->viewport(), Qt::LeftButton, {},
                    lista->lista()->visualRect(lista->model()->index(0, 0)).center());
  PedidoNovoPage* editor = nullptr;
  // The editor counts as open once its items are loaded and its loader is closed; before that the
  // delete button may not act.
  QTRY_VERIFY_WITH_TIMEOUT((editor = page<PedidoNovoPage>()) && editor->ready() &&
                               editor->controller().state().items.has_value() &&
                               !editor->loaderOpen(),
                           10000);
  EXPECT_EQ(editor->pedido().value("id"), "20261214110000000");
  QTest::mouseClick(editor->findChild<QWidget*>("excluir_pedido"), Qt::LeftButton);
  ConfirmDialog* pergunta = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((pergunta = dialogo("Pedido 20261214110000000")), 5000);
  // Confirms the question whose title names the order.
  responder(pergunta, true);
  // Deleting sends the editor back to the list route.
  QTRY_COMPARE_WITH_TIMEOUT(route(), QString("/pedido"), 5000);
  // Back with the search text still in the field, the whole list (as after any editor).
  QTRY_VERIFY_WITH_TIMEOUT(
      lista->controller().state().status == PedidoStatus::loaded && lista->model()->rowCount() == 1,
      5000);
  // Only the order of the existing customer remains listed.
  EXPECT_EQ(lista->model()->pedidos().first().value("id"), "20261214100000000");
  // The deleted order is marked situacao 'X' rather than removed from pedidos.
  EXPECT_EQ(contar("pedidos where situacao = 'X'"), 1);
}

}  // namespace
