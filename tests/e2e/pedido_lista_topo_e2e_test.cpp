// The order list shows what the database holds whenever it is on top again, however the screen
// above it was opened: an order started from "Criar Pedido" (its editor pushed by the customer
// detail, not by the list) and deleted in the editor is gone from the list, and a removed order
// can no longer be opened, given items or sent from it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/confirm_dialog.h"
#include "pages/clientes/cliente_detail.h"
#include "pages/clientes/cliente_page.h"
#include "pages/pedido/pedido_page.h"
#include "pages/pedido_novo/pedido_novo_page.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/produto/produto_page.h"
#include "state/row_table_model.h"
#include "support/sessao_app_fixture.h"
#include "widgets/pedido_list_model.h"
#include "widgets/row_list_view.h"

namespace {

class PedidoListaTopo : public SessaoAppFixture {
 protected:
  void SetUp() override {
    SessaoAppFixture::SetUp();
    entrarComSessao();
    // One customer with credit and nothing overdue, and the company's default price table.
    QCoro::waitFor(db().insert("CLIENTES", {{"CODCLI", "501"},
                                            {"nome", "MERCEARIA BOA VISTA"},
                                            {"cpf_cnpj", "12345678000190"},
                                            {"VLRPENDENTE", "5000"},
                                            {"STATUS", "A"},
                                            {"DESC01", "1"}}));
    QCoro::waitFor(db().insert(
        "PARAMETR", {{"codigo", "0042"}, {"codtab", "TAB01"}, {"nometabpadrao", "TAB01"}}));
  }

  static QList<Row> sql(const QString& q, const QVariantList& args = {}) {
    return QCoro::waitFor(db().queryRows(q, args));
  }
  template <class T>
  T* atual() const {
    auto* p = page<T>();
    return p && p->ready() ? p : nullptr;
  }
  static void clicar(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // "Sim" on the question on screen (one answered before may linger until it is deleted).
  void responderSim() {
    const auto pergunta = [this]() -> ConfirmDialog* {
      for (auto* d : window_->findChildren<ConfirmDialog*>("confirm_dialog"))
        if (d->isVisible()) return d;
      return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pergunta(), 5000);
    clicar(pergunta()->findChild<QWidget*>("confirm_yes"));
  }

  // The order list on top, loaded, showing the orders `ids` (newest first).
  void listaMostra(PedidoPage* lista, const QStringList& ids) {
    const auto mostrados = [lista] {
      QStringList out;
      for (const QVariantMap& p : lista->model()->pedidos()) out.append(p.value("id").toString());
      return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(atual<PedidoPage>() == lista &&
                                 lista->controller().state().status == PedidoStatus::loaded &&
                                 !lista->loaderOpen() && mostrados() == ids,
                             5000);
    EXPECT_EQ(find<QLabel>("nenhum_pedido")->isVisible(), ids.isEmpty());
  }

  // "Criar Pedido" -> the customer -> "Sim": the editor on the new order.
  PedidoNovoPage* criarPedido(PedidoPage* lista) {
    clicar(lista->findChild<QWidget*>("criar_pedido_lista"));
    ClientePage* clientes = nullptr;
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT((clientes = find<ClientePage>("cliente_page")) &&
                                   clientes->ready() && !clientes->loaderOpen() &&
                                   clientes->modelo()->rowCount() == 1,
                               10000);
    }();
    if (!clientes) return nullptr;
    const QModelIndex i = clientes->lista()->model()->index(0, 0);
    QTest::mouseClick(clientes->lista()->viewport(), Qt::LeftButton, {},
                      clientes->lista()->visualRect(i).center());
    ClienteDetail* detalhe = nullptr;
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT((detalhe = atual<ClienteDetail>()) &&
                                   detalhe->controller().state().errors.has_value() &&
                                   !detalhe->loaderOpen(),
                               10000);
    }();
    if (!detalhe) return nullptr;
    clicar(find<QPushButton>("criar_pedido"));
    responderSim();
    PedidoNovoPage* editor = nullptr;
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(
          (editor = atual<PedidoNovoPage>()) && editor->controller().state().items.has_value() &&
              editor->controller().state().status == PedidoNovoStatus::loaded &&
              !editor->loaderOpen(),
          10000);
    }();
    [&] { QTRY_VERIFY(find<QWidget>("dialogo_clientes") == nullptr); }();
    return editor;
  }

  void excluir(PedidoNovoPage* editor) {
    clicar(editor->findChild<QWidget*>("excluir_pedido"));
    responderSim();
  }
};

TEST_F(PedidoListaTopo, AnOrderDeletedInTheEditorOpenedFromCriarPedidoIsGoneFromTheList) {
  clicar(find<QWidget>("card_Pedidos"));
  PedidoPage* lista = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((lista = atual<PedidoPage>()), 5000);
  listaMostra(lista, {});

  // A new order, deleted at once in its editor.
  PedidoNovoPage* editor = criarPedido(lista);
  ASSERT_TRUE(editor);
  EXPECT_EQ(nav()->routeNames(), QStringList({"/home", "/pedido", "/pedido/new"}));
  const QString removido = editor->pedido().value("id").toString();
  ASSERT_EQ(removido.size(), 17);
  excluir(editor);
  QTRY_COMPARE_WITH_TIMEOUT(route(), QString("/pedido"), 5000);
  EXPECT_EQ(sql("select situacao from pedidos where id = ?", {removido}).value(0).value("situacao"),
            "X");
  listaMostra(lista, {});

  // A second one, left with the back arrow: listed as the proposal it is.
  editor = criarPedido(lista);
  ASSERT_TRUE(editor);
  const QString mantido = editor->pedido().value("id").toString();
  ASSERT_NE(mantido, removido);
  clicar(editor->findChild<QWidget*>("top_bar_back"));
  listaMostra(lista, {mantido});
  EXPECT_EQ(lista->model()->index(0, 0).data(PedidoListModel::SubtituloRole), "Proposta em Aberto");

  // Opened from its card and deleted there: gone too, and the list offers nothing to open.
  const QModelIndex card = lista->model()->index(0, 0);
  QTest::mouseClick(lista->lista()->viewport(), Qt::LeftButton, {},
                    lista->lista()->visualRect(card).center());
  QTRY_VERIFY_WITH_TIMEOUT((editor = atual<PedidoNovoPage>()) &&
                               editor->controller().state().items.has_value() &&
                               !editor->loaderOpen(),
                           10000);
  EXPECT_EQ(editor->pedido().value("id").toString(), mantido);
  excluir(editor);
  QTRY_COMPARE_WITH_TIMEOUT(route(), QString("/pedido"), 5000);
  listaMostra(lista, {});
  EXPECT_EQ(sql("select count(*) n from pedidos where situacao <> 'X'").value(0).value("n"), "0");
}

TEST_F(PedidoListaTopo, TheEditorsItemsComeBackFromTheDatabaseAndTheListFollowsEveryChange) {
  clicar(find<QWidget>("card_Pedidos"));
  PedidoPage* lista = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((lista = atual<PedidoPage>()), 5000);
  PedidoNovoPage* editor = criarPedido(lista);
  ASSERT_TRUE(editor);
  const QString id = editor->pedido().value("id").toString();

  // The product list opened over the editor with the order's id as text; while it is on top,
  // an item reaches the order (as the detail writes it): the editor shows it on its return.
  clicar(editor->findChild<QWidget*>("adicionar_produto"));
  ProdutoPage* produtos = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((produtos = atual<ProdutoPage>()), 10000);
  EXPECT_EQ(produtos->idPedido(), id);
  QCoro::waitFor(db().insert("pedidos_itens", {{"id_pedido", id},
                                               {"dt_lan", "2026-12-14 10:00"},
                                               {"cod_produto", "123"},
                                               {"qtde", "2"},
                                               {"valor", "10.0"},
                                               {"obs", ""},
                                               {"custo", "5.0"},
                                               {"nome_negoc", "TAB01"}}));
  clicar(produtos->findChild<QWidget*>("top_bar_back"));
  QTRY_VERIFY_WITH_TIMEOUT(atual<PedidoNovoPage>() == editor &&
                               editor->controller().state().status == PedidoNovoStatus::loaded &&
                               !editor->loaderOpen() && editor->modelo()->rowCount() == 1,
                           10000);

  // Whatever changed the orders while the editor was up, the list shows it on return.
  QCoro::waitFor(db().updateQuery("update pedidos set situacao = 'V' where id = ?", {id}));
  clicar(editor->findChild<QWidget*>("top_bar_back"));
  listaMostra(lista, {id});
  EXPECT_EQ(lista->model()->index(0, 0).data(PedidoListModel::SubtituloRole), "Pedido em Venda");
}

}  // namespace
