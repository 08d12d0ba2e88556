/*
 * Exercises the receivables list page and the sales summary page through a logged-in app session.
 * TituloPageTest seeds CLIENTES and TITULOS straight into the local database, opens /titulo and
 * reads the table model back as text. This covers value and date formatting, search, clearing, a
 * failed query, and the spacing in a small window. VendaPageTest checks that the summary page
 * starts empty, rereads RESUMO each time it is pushed, and answers its opener with true from the
 * back arrow.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "features/titulo/titulo_table_model.h"
#include "pages/titulo/titulo_page.h"
#include "pages/titulo/widgets/titulo_delegate.h"
#include "pages/venda/venda_page.h"
#include "state/row_table_model.h"
#include "support/sessao_app_fixture.h"
#include "widgets/row_list_view.h"
#include "widgets/top_bar.h"

namespace {

class TituloPageTest : public SessaoAppFixture {
 protected:
  // Four receivables of known customers, two of them with values the import should not have
  // sent, and one of a customer the import does not know.
  static void semear() {
    QList<QVariantList> clientes;
    for (const auto& [cnpj, nome] : QList<std::pair<QString, QString>>{
             {"11111111000111", "ACME LTDA"}, {"22222222000122", "D'AVILA & FILHOS"}}) {
      // Each customer row has 17 columns; only the CNPJ, the name and, in column 16, the CNPJ's
      // first three digits are set, the rest stay null.
      QVariantList c(17);
      c[0] = cnpj;
      c[1] = nome;
      c[16] = cnpj.left(3);
      clientes.append(c);
    }
    QCoro::waitFor(db().insertTable("CLIENTES", clientes));
    // Builds one nine-column TITULOS row: CNPJ, order, payment kind, installment, due date as
    // ddmmyyyy, a fixed date, total, "7" and an empty last column.
    const auto t = [](const char* cnpj, const char* pedido, const char* venc, const char* total) {
      return QVariantList{cnpj, pedido, "BOLETO", "1/2", venc, "05102026", total, "7", ""};
    };
    // 1234,5 and 31012027 come back as R$ 1.234,50 and 31/01/2027, while "31", "--" and blanks are
    // shown as stored; 90005's customer is absent from CLIENTES and the page does not list it.
    QCoro::waitFor(
        db().insertTable("TITULOS", {
                                        t("11111111000111", "90001", "31012027", "1234,5"),
                                        t("11111111000111", "90002", "28022027", "99.9"),
                                        t("22222222000122", "90003", "31", "--"),
                                        t("22222222000122", "90004", "", ""),
                                        t("99999999000199", "90005", "31012027", "5"),
                                    }));
  }

  TituloPage* abrirTitulos() {
    TituloPage* p = abrir<TituloPage>("/titulo");
    // The QTRY macros return from the enclosing function on failure, so they run inside a void
    // lambda and the method can still return the page.
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(p->controller().state().status == TituloStatus::loaded, 10000);
    }();
    return p;
  }

  // The table's rows as the representative reads them: "Nome|Pedido|Total|Parcela|Vencimento".
  static QStringList linhas(TituloPage* p) {
    QStringList out;
    QAbstractItemModel* m = p->tabela()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
      // Non-breaking spaces, such as the one in "R$ 1.234,50", become plain spaces, and the rows
      // are sorted so the model's own order does not matter.
      out << cells.join('|').replace(QChar(0x00A0), ' ');
    }
    out.sort();
    return out;
  }
};

TEST_F(TituloPageTest, ListsEveryReceivableAndShowsOddValuesAsStored) {
  entrarComSessao();
  semear();
  TituloPage* p = abrirTitulos();
  EXPECT_FALSE(p->loaderOpen());
  EXPECT_EQ(p->findChild<QLabel*>("top_bar_title")->text(), "Lista Titulos");
  QStringList cabecalhos;
  for (int c = 0; c < 5; ++c)
    cabecalhos << p->tabela()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(cabecalhos, QStringList({"Nome", "Pedido", "Total", "Parcela", "Vencimento"}));
  EXPECT_EQ(linhas(p), QStringList({
                           "ACME LTDA|90001|R$ 1.234,50|1/2|31/01/2027",
                           "ACME LTDA|90002|R$ 99,90|1/2|28/02/2027",
                           "D'AVILA & FILHOS|90003|--|1/2|31",
                           "D'AVILA & FILHOS|90004||1/2|",
                       }));
  // The rows on screen are drawn, and the odd ones too.
  p->tabela()->viewport()->repaint();
  EXPECT_TRUE(p->tabela()->viewport()->isVisible());
  // With the fixture's default window the delegate keeps 24 pixels between columns, against 6 in
  // the 700 by 500 window of the failing-query test.
  EXPECT_EQ(p->delegate()->espaco(), 24);  // a large window keeps the standard spacing

  QTest::mouseClick(p->findChild<TopBar*>()->backButton(), Qt::LeftButton);
  EXPECT_EQ(route(), "/home");
}

TEST_F(TituloPageTest, TheSearchBoxTheSearchCardAndClear) {
  entrarComSessao();
  semear();
  TituloPage* p = abrirTitulos();
  auto* busca = p->findChild<QLineEdit*>("busca");
  ASSERT_NE(busca, nullptr);
  EXPECT_EQ(busca->placeholderText(), "Pesquise pelo nome, CNPJ ou valor");

  // Enter in the box searches (in upper case: "acme" finds ACME).
  QTest::keyClicks(busca, "acme");
  QTest::keyClick(busca, Qt::Key_Return);
  QTRY_COMPARE(p->tabela()->model()->rowCount(), 2);

  // The card beside it searches the box's text; an apostrophe is a plain character.
  busca->setText("d'avila");
  QTest::mouseClick(p->findChild<QToolButton*>("pesquisar"), Qt::LeftButton);
  // After sorting, the first row's second field is the order number, and 90003 is the first of the
  // two D'AVILA rows.
  QTRY_COMPARE(linhas(p).value(0).section('|', 1, 1), "90003");
  EXPECT_EQ(p->tabela()->model()->rowCount(), 2);

  // "Limpar" empties the box and lists everything again.
  auto* limpar = busca->findChild<QAction*>("limpar");
  ASSERT_NE(limpar, nullptr);
  EXPECT_EQ(limpar->toolTip(), "Limpar");
  // Triggering the field's clear action empties the box and searches again with no text, bringing
  // back all four rows.
  limpar->trigger();
  EXPECT_TRUE(busca->text().isEmpty());
  QTRY_COMPARE(p->tabela()->model()->rowCount(), 4);
  QTRY_VERIFY(!p->loaderOpen());
}

TEST_F(TituloPageTest, AFailedQueryShowsTheBannerAndSmallWindowsKeepColumnsClose) {
  entrarComSessao(sessao(), QSize(700, 500));
  // Dropping TITULOS makes the page's query fail, so it must end in the error status with the
  // banner, no loader and no rows.
  QCoro::waitFor(db().updateQuery("DROP TABLE TITULOS"));
  TituloPage* p = abrir<TituloPage>("/titulo");
  QTRY_COMPARE_WITH_TIMEOUT(bannerText(), "Erro ao buscar os Titulos", 10000);
  EXPECT_EQ(p->controller().state().status, TituloStatus::error);
  EXPECT_FALSE(p->loaderOpen());
  EXPECT_EQ(p->tabela()->model()->rowCount(), 0);
  EXPECT_EQ(p->delegate()->espaco(), 6);
}

class VendaPageTest : public SessaoAppFixture {};

TEST_F(VendaPageTest, OneCardPerSummaryLineInOrderAndAnEmptyBodyWithoutThem) {
  entrarComSessao();
  VendaPage* p = abrir<VendaPage>("/venda");
  QTRY_VERIFY(p->controller().state().status == VendaStatus::loaded);
  EXPECT_EQ(p->lista()->model()->rowCount(), 0);
  EXPECT_EQ(bannerText(), "");
  EXPECT_FALSE(p->loaderOpen());
  EXPECT_EQ(p->findChild<QLabel*>("top_bar_title")->text(), "Vendas");

  // The lines are inserted after the page has loaded, so it shows them only when opened again.
  QCoro::waitFor(db().insertTable("RESUMO", {{"Vendas do mês: R$ 152.340,00"},
                                             {"Meta do mês: R$ 200.000,00"},
                                             {QString("Uma linha comprida ").repeated(12)}}));
  QTest::mouseClick(p->findChild<TopBar*>()->backButton(), Qt::LeftButton);
  EXPECT_EQ(route(), "/home");

  // Opened again it reads the lines anew; its back arrow answers yes to the opener.
  QCoro::Task<QVariant> aberta = nav()->push("/venda");
  QTRY_VERIFY(page<VendaPage>() && page<VendaPage>()->ready());
  p = page<VendaPage>();
  QTRY_COMPARE(p->lista()->model()->rowCount(), 3);
  QAbstractItemModel* m = p->lista()->model();
  EXPECT_EQ(m->index(0, 0).data(RowTableModel::ColumnRole).toString(),
            "Vendas do mês: R$ 152.340,00");
  EXPECT_EQ(m->index(1, 0).data(RowTableModel::ColumnRole).toString(),
            "Meta do mês: R$ 200.000,00");
  // Cards alternate white and light grey; the long line is drawn without trouble.
  EXPECT_NE(TileDelegate::background(0), TileDelegate::background(1));
  p->lista()->viewport()->repaint();
  QTest::mouseClick(p->findChild<TopBar*>()->backButton(), Qt::LeftButton);
  EXPECT_EQ(QCoro::waitFor(std::move(aberta)), QVariant(true));
}

}  // namespace
