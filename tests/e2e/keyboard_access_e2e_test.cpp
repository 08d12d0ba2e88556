// The program used as a representative with a keyboard, or with a screen reader, uses it: every
// control of the main screens has a name a screen reader can say, Tab goes through a screen in
// reading order, and the login and a whole order are done with the keyboard alone.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include "framework/confirm_dialog.h"
#include "framework/content_dialog.h"
#include "framework/modal_overlay.h"
#include "framework/notice_dialog.h"
#include "pages/clientes/cliente_detail.h"
#include "pages/clientes/cliente_page.h"
#include "pages/configuracao/configuracao_page.h"
#include "pages/home/home_page.h"
#include "pages/pedido/pedido_page.h"
#include "pages/pedido_enviar/pedido_enviar_page.h"
#include "pages/pedido_novo/pedido_novo_page.h"
#include "pages/pedido_novo/widgets/item_pedido_model.h"
#include "pages/produto/produto_detail.h"
#include "pages/produto/produto_page.h"
#include "pages/titulo/titulo_page.h"
#include "pages/venda/venda_page.h"
#include "state/row_table_model.h"
#include "support/app_fixture.h"
#include "widgets/custom_appbar.h"
#include "widgets/row_list_view.h"

namespace {

bool tabbable(const QWidget* w) {
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QString descrever(const QWidget* w) {
  return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), w->objectName());
}

class KeyboardAccess : public AppFixture {
 protected:
  static QList<Row> sql(const QString& q, const QVariantList& args = {}) {
    return QCoro::waitFor(DatabaseHelper::instance().queryRows(q, args));
  }
  template <class T>
  T* atual() const {
    auto* p = page<T>();
    return p && p->ready() && !p->loaderOpen() ? p : nullptr;
  }
  static QWidget* foco() { return QApplication::focusWidget(); }
  static void tecla(Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* f = foco();
    ASSERT_TRUE(f) << "nothing has the keyboard";
    QTest::keyClick(f, key, mod);
  }
  static void digitar(const QString& texto) {
    ASSERT_TRUE(foco());
    QTest::keyClicks(foco(), texto);
  }
  // Tab until the control named `nome` has the keyboard (a stop of the way there at most 40).
  static void tabAte(const QString& nome) {
    for (int i = 0; i < 40 && !(foco() && foco()->objectName() == nome); ++i) tecla(Qt::Key_Tab);
    ASSERT_TRUE(foco()) << nome.toStdString();
    ASSERT_EQ(foco()->objectName(), nome);
  }
  void login() {
    start();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(atual<LoginPage>(), 10000);
  }
  void esperarImportacao() {
    QTRY_VERIFY_WITH_TIMEOUT(atual<HomePage>(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(page<HomePage>()->controller().state().finalizou, 30000);
    ASSERT_NE(page<HomePage>()->controller().state().status, HomeStatus::error);
  }

  // Every control of what is on screen that Tab can reach has a name a screen reader says: its
  // text, the label beside it, or its tooltip for a button with an icon only. When `ordem`, Tab
  // visits them in reading order: each one further down, or on the same line further right.
  void verificarTela(const QString& tela, bool ordem = true) {
    SCOPED_TRACE(tela.toStdString());
    QWidget* janela = window_.get();
    QList<QWidget*> paradas;
    int guarda = 0;
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela && guarda < 5000;
         w = w->nextInFocusChain(), ++guarda) {
      // (A dialog is checked with its own controls, by verificarDialogo.)
      if (!tabbable(w) || w->window() != janela || qobject_cast<ModalOverlay*>(w)) continue;
      paradas.append(w);
      QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
      ASSERT_TRUE(i) << descrever(w).toStdString();
      EXPECT_FALSE(i->text(QAccessible::Name).trimmed().isEmpty())
          << descrever(w).toStdString() << " has no accessible name";
    }
    EXPECT_FALSE(paradas.isEmpty());
    if (!ordem) return;
    for (int k = 1; k < paradas.size(); ++k) {
      const QRect a(paradas[k - 1]->mapToGlobal(QPoint(0, 0)), paradas[k - 1]->size());
      const QRect b(paradas[k]->mapToGlobal(QPoint(0, 0)), paradas[k]->size());
      const bool abaixo = b.top() >= a.center().y();
      const bool mesmaLinha = b.top() < a.bottom() && a.top() < b.bottom();
      EXPECT_TRUE(abaixo || (mesmaLinha && b.left() >= a.left()))
          << descrever(paradas[k]).toStdString() << " comes after "
          << descrever(paradas[k - 1]).toStdString() << " but stands before it";
    }
  }
  // The same for the open dialog: all its controls named, and nothing beneath it reachable.
  void verificarDialogo(const QString& nome, ModalOverlay* d) {
    SCOPED_TRACE(nome.toStdString());
    ASSERT_TRUE(d);
    for (QWidget* w : d->findChildren<QWidget*>()) {
      if (!tabbable(w)) continue;
      QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
      EXPECT_FALSE(i->text(QAccessible::Name).trimmed().isEmpty())
          << descrever(w).toStdString() << " has no accessible name";
    }
    QAccessibleInterface* dialogo = QAccessible::queryAccessibleInterface(d);
    EXPECT_EQ(dialogo->role(), QAccessible::Dialog);
    EXPECT_FALSE(dialogo->text(QAccessible::Name).isEmpty());
    QAccessibleInterface* coberto = QAccessible::queryAccessibleInterface(d->host());
    ASSERT_EQ(coberto->childCount(), 1);
    EXPECT_EQ(coberto->child(0)->object(), d);
  }
};

// The main screens, one after the other, with the day's data: every control named, Tab in
// reading order; the dialogs of the order editor named and alone in the tree while open.
TEST_F(KeyboardAccess, NoControlOfTheMainScreensLacksANameAndTabReadsInOrder) {
  login();
  verificarTela("login");
  window_->resize(480, 800);  // narrow: the database deletion in the corner
  QTRY_VERIFY(find<QWidget>("deletar_bd")->isVisible());
  verificarTela("login estreito");
  window_->resize(1280, 720);
  entrar(DemoServer::demoUser(), DemoServer::demoPassword());
  esperarImportacao();
  verificarTela("importação");
  QTest::mouseClick(find<QPushButton>("clique_para_fechar"), Qt::LeftButton);
  QTRY_VERIFY(find<QWidget>("cards")->isVisible());
  verificarTela("home");
  auto* appbar = find<CustomAppbar>("appbar");
  appbar->openMenu();
  QTRY_VERIFY(appbar->menu()->isVisible());
  for (QAction* a : appbar->menu()->actions()) {
    QWidget* linha = static_cast<QWidgetAction*>(a)->defaultWidget();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(linha);
    EXPECT_EQ(i->role(), QAccessible::Button) << a->text().toStdString();
    EXPECT_EQ(i->text(QAccessible::Name), a->text());
  }
  appbar->menu()->close();
  // (The offscreen platform leaves a closed pop-up active: the window is given the keyboard back.)
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));

  const QString codcli = sql("select CODCLI from CLIENTES where STATUS = 'A' limit 1")
                             .value(0)
                             .value("CODCLI")
                             .toString();
  const Row produto = sql("select * from PRODUTOS limit 1").value(0);
  struct Rota {
    const char* rota;
    QVariant argumentos;
  };
  const QList<Rota> rotas = {
      {"/cliente", false},
      {"/cliente/detail",
       QVariantMap{{"cliente", sql("select * from CLIENTES where CODCLI = ?", {codcli}).value(0)},
                   {"isPedido", true}}},
      {"/produto", QVariantMap{{"id", 0}}},
      {"/produto/detail", QVariantMap{{"produto", produto}, {"idPedido", 0}, {"st", "1"}}},
      {"/pedido", {}},
      {"/pedido/enviar", {}},
      {"/titulo", {}},
      {"/venda", {}},
      {"/configuracao", {}},
      {"/politica-privacidade", {}},
  };
  for (const Rota& r : rotas) {
    nav()->push(r.rota, r.argumentos);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          auto* p = qobject_cast<BasePage*>(nav()->currentPage());
          return nav()->currentRoute() == r.rota && (!p || (p->ready() && !p->loaderOpen()));
        }(),
        10000);
    // A dialog the screen opens by itself (a customer's or a product's pending issues) is checked
    // and closed (with Esc) before the screen beneath.
    for (const char* nome : {"motivo_negativa", "notice_dialog"}) {
      if (auto* aviso = find<ModalOverlay>(nome)) {
        verificarDialogo(nome, aviso);
        tecla(Qt::Key_Escape);
        QTRY_VERIFY(!find<ModalOverlay>(nome));
      }
    }
    verificarTela(r.rota);
    nav()->pop();
    QTRY_COMPARE(route(), QString("/home"));
  }

  // The order list's customer list, then an order's editor with its dialogs and filter panel.
  nav()->push("/pedido");
  PedidoPage* pedidos = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((pedidos = atual<PedidoPage>()), 10000);
  pedidos->criarPedido();
  auto* clientes = qobject_cast<ModalOverlay*>(pedidos->dialogoClientes());
  QTRY_VERIFY_WITH_TIMEOUT(find<ClientePage>("cliente_page") &&
                               find<ClientePage>("cliente_page")->ready() &&
                               !find<ClientePage>("cliente_page")->loaderOpen(),
                           10000);
  verificarDialogo("lista de clientes", clientes);
  // Esc closes it as its back arrow does.
  tecla(Qt::Key_Escape);
  QTRY_VERIFY(!pedidos->dialogoClientes());
  nav()->pop();

  QVariantMap pedido = sql("select * from CLIENTES where CODCLI = ?", {codcli}).value(0);
  pedido.insert("id", "20261214100000000");
  pedido.insert("cliente", codcli);
  pedido.insert("envio", "A");
  pedido.insert("situacao", "P");
  pedido.insert("codtabela", "TAB01");
  pedido.insert("ST", pedido.value("DESC01"));
  QCoro::waitFor(DatabaseHelper::instance().insert("pedidos", {{"id", "20261214100000000"},
                                                               {"cliente", codcli},
                                                               {"datapedido", "2026-12-14"},
                                                               {"obs", ""},
                                                               {"envio", "A"},
                                                               {"forma_pagamento", ""},
                                                               {"codtabela", "TAB01"},
                                                               {"situacao", "P"}}));
  nav()->push("/pedido/new", pedido);
  PedidoNovoPage* editor = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(
      (editor = atual<PedidoNovoPage>()) && editor->controller().state().items.has_value(), 10000);
  verificarTela("editor");
  editor->abrirOpcoes();
  QTRY_VERIFY(find<ContentDialog>("opcoes_dialog"));
  verificarDialogo("opções", find<ContentDialog>("opcoes_dialog"));
  tecla(Qt::Key_Escape);
  QTRY_VERIFY(!find<ContentDialog>("opcoes_dialog"));
  editor->abrirEntrega();
  QTRY_VERIFY(find<ContentDialog>("entrega_dialog"));
  verificarDialogo("entrega", find<ContentDialog>("entrega_dialog"));
  tecla(Qt::Key_Escape);
  QTRY_VERIFY(!find<ContentDialog>("entrega_dialog"));
  editor->filtering();
  QTRY_VERIFY(find<QLineEdit>("filtro_texto")->isVisible());
  verificarTela("editor com o filtro", false);
  QTRY_COMPARE(foco(), find<QLineEdit>("filtro_texto"));
}

// The login and a whole order with the keyboard alone: Tab, Enter, Space, the arrows and Esc.
TEST_F(KeyboardAccess, LoginAndAnOrderWithTheKeyboardAlone) {
  login();
  // The user field has the keyboard; Enter there moves on to the password, Enter there logs in.
  QTRY_VERIFY(foco() && foco()->objectName() == "usuario");
  digitar(DemoServer::demoUser());
  tecla(Qt::Key_Return);
  ASSERT_EQ(foco()->objectName(), QString("senha"));
  digitar(DemoServer::demoPassword());
  tecla(Qt::Key_Return);
  esperarImportacao();
  tabAte("clique_para_fechar");
  tecla(Qt::Key_Return);
  QTRY_VERIFY(find<QWidget>("cards")->isVisible());

  const Row cliente =
      sql("select CODCLI, nome, cpf_cnpj from CLIENTES where STATUS = 'A' and "
          "(cast(CODCLI as integer) - 1) % 3 <> 0 order by cast(VLRPENDENTE as real) desc limit 1")
          .value(0);
  const Row produto =
      sql("select p.codigo from PRODUTOS p join TABPRECO t on cast(t.idprod as integer) = "
          "cast(p.codigo as integer) and t.tbpreco = 'TAB01' where cast(p.codigo as integer) % 7 "
          "<> 0 and (cast(p.codigo as integer) - 1) % 20 <> 0 and p.desc2 = '1' and t.desc1 = '0' "
          "and cast(t.valor as real) >= 30 order by cast(p.codigo as integer) limit 1")
          .value(0);
  ASSERT_FALSE(cliente.isEmpty());
  ASSERT_FALSE(produto.isEmpty());

  // Home card "Pedidos", then "Criar Pedido": the customer list over the order list.
  tabAte("card_Pedidos");
  tecla(Qt::Key_Space);
  PedidoPage* pedidos = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((pedidos = atual<PedidoPage>()), 10000);
  tabAte("criar_pedido_lista");
  tecla(Qt::Key_Return);
  ClientePage* clientes = nullptr;
  const auto listaPronta = [&] {
    clientes = find<ClientePage>("cliente_page");
    return clientes && clientes->ready() && !clientes->loaderOpen() &&
           clientes->controller().state().status == ClienteStateStatus::loaded;
  };
  QTRY_VERIFY_WITH_TIMEOUT(listaPronta(), 10000);
  ASSERT_TRUE(pedidos->dialogoClientes()->isAncestorOf(foco()));
  tabAte("pesquisa_cliente");
  digitar(cliente.value("cpf_cnpj").toString());
  tecla(Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(clientes->modelo()->rowCount() == 1 && listaPronta(), 10000);
  tabAte("lista_clientes");
  tecla(Qt::Key_Return);

  // The customer's detail: "Analise o Cliente e prossiga", then "Sim" (it has the keyboard).
  ClienteDetail* detalhe = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(
      (detalhe = atual<ClienteDetail>()) && detalhe->controller().state().errors.has_value(),
      10000);
  ASSERT_TRUE(detalhe->controller().state().errors->isEmpty());
  tabAte("criar_pedido");
  tecla(Qt::Key_Return);
  QTRY_VERIFY(foco() && foco()->objectName() == "confirm_yes");
  tecla(Qt::Key_Return);

  PedidoNovoPage* editor = nullptr;
  const auto editorPronto = [&] {
    editor = atual<PedidoNovoPage>();
    return editor && editor->controller().state().items.has_value() &&
           editor->controller().state().status == PedidoNovoStatus::loaded;
  };
  QTRY_VERIFY_WITH_TIMEOUT(editorPronto(), 10000);

  // "Adicionar Produto": the code typed in the search box (it has the keyboard) and Enter; the
  // one product found opens by itself with the quantity selected; Enter adds it.
  tabAte("adicionar_produto");
  tecla(Qt::Key_Return);
  ProdutoPage* lista = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT(
      (lista = atual<ProdutoPage>()) && foco() && foco()->objectName() == "busca_produto", 10000);
  digitar(produto.value("codigo").toString());
  tecla(Qt::Key_Return);
  ProdutoDetail* detalheProduto = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((detalheProduto = atual<ProdutoDetail>()) && detalheProduto->aberto() &&
                               foco() && foco()->objectName() == "quantidade",
                           10000);
  digitar("3");
  tecla(Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(atual<ProdutoPage>(), 10000);
  // Esc goes back as the arrow does: the editor, with the item.
  tecla(Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(editorPronto() && editor->modelo()->rowCount() == 1, 10000);
  EXPECT_EQ(editor->modelo()->items().first().value("qtde").toString(), "3");

  // The payment term: Space opens its list, Down and Enter choose the first one offered.
  tabAte("forma_pagamento");
  const QString primeiro = editor->menuPrazos()->actions().value(0)->text();
  ASSERT_FALSE(primeiro.isEmpty());
  // The list runs until a choice is made: the keys reach it from a timer.
  QTimer::singleShot(0, [] {
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QWidget* menu = QApplication::activePopupWidget();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  tecla(Qt::Key_Space);
  QTRY_COMPARE(find<QToolButton>("forma_pagamento")->text(), primeiro);
  // (The offscreen platform leaves a closed pop-up active: the window is given the keyboard back,
  // as a desktop does.)
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTRY_VERIFY(foco() != nullptr);
  QTRY_VERIFY(find<QPushButton>("transmitir_pedido")->isEnabled());

  // The item: Delete asks to remove it, Esc answers "no" and the item stays.
  tabAte("itens_pedido");
  tecla(Qt::Key_Delete);
  QTRY_VERIFY(foco() && foco()->objectName() == "confirm_yes");
  tecla(Qt::Key_Escape);
  QTRY_COMPARE(foco()->objectName(), QString("itens_pedido"));
  EXPECT_EQ(editor->modelo()->rowCount(), 1);

  // "Transmitir Pedido", "Sim": sent, and the editor and the order list close.
  tabAte("transmitir_pedido");
  tecla(Qt::Key_Return);
  QTRY_VERIFY(foco() && foco()->objectName() == "confirm_yes");
  tecla(Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(bannerText().endsWith(" enviado com sucesso!"), 20000);
  QTRY_COMPARE(route(), QString("/home"));
  EXPECT_EQ(server_->pedidos().size(), 1);
}

}  // namespace
