/*
 * Tests the formatting of receivable totals and due dates, and the five-column table model that
 * shows receivable rows. TituloFormato::total and vencimento return nothing when the stored text
 * cannot be read. The model then shows that text unchanged and reports DestaqueRole as false for
 * the cell. Rows come from a RowTable built with the receivables query's column names, and
 * setTitulos is expected to reset the view only when the rows differ.
 */
#include "features/titulo/titulo_table_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/titulo/titulo_formato.h"

namespace {

// Tables written with a plain space; money has U+00A0 after the symbol.
QString nbsp(QString text) {
  // Replaces every plain space, so the expected texts in the tables can be typed normally. None of
  // them has any other space.
  return text.replace(' ', QChar(0x00A0));
}

TEST(TituloFormato, TotalAndVencimentoOrNothingWhenTheTextCannotBeRead) {
  // A lone comma or point reads as the decimal mark, while "1.234,50" reads the point as
  // thousands. "1.234.5", non-numbers, an empty text and an overflowing value give nothing.
  const struct {
    const char* total;
    std::optional<const char*> esperado;
  } totais[] = {
      {"1234,5", "R$ 1.234,50"}, {"1234.5", "R$ 1.234,50"}, {" 10 ", "R$ 10,00"},
      {"-3,2", "-R$ 3,20"},      {"0", "R$ 0,00"},          {"1.234,50", "R$ 1.234,50"},
      {"1.234.5", std::nullopt}, {"abc", std::nullopt},     {"", std::nullopt},
      {"NaN", std::nullopt},     {"1e400", std::nullopt},
  };
  for (const auto& c : totais) {
    SCOPED_TRACE(c.total);
    const std::optional<QString> r = TituloFormato::total(QString::fromUtf8(c.total));
    ASSERT_EQ(r.has_value(), c.esperado.has_value());
    if (r) EXPECT_EQ(*r, nbsp(QString::fromUtf8(*c.esperado)));
  }

  // The text is split as two digits of day, two of month and the rest as year: "0101" gives
  // "01/01/" and "010124" gives "01/01/24", while the three digits of "311" are too few.
  const struct {
    const char* vencimento;
    std::optional<const char*> esperado;
  } datas[] = {
      {"31012024", "31/01/2024"}, {"0101", "01/01/"}, {"010124", "01/01/24"},
      {"311", std::nullopt},      {"", std::nullopt},
  };
  for (const auto& c : datas) {
    SCOPED_TRACE(c.vencimento);
    const std::optional<QString> r = TituloFormato::vencimento(QString::fromUtf8(c.vencimento));
    ASSERT_EQ(r.has_value(), c.esperado.has_value());
    if (r) EXPECT_EQ(*r, QString::fromUtf8(*c.esperado));
  }
}

// Builds a RowTable with the column names the model looks up. Every appended list must follow this
// same order.
RowTable titulos(const QList<QVariantList>& linhas) {
  // The columns in the order of the receivables query.
  RowTable::Builder b({"CNPJ", "PEDIDO", "MODVENDA", "PARCELA", "VENCIMENTO", "EMISSAO", "TOTAL",
                       "VENDEDOR", "DESC", "nome"});
  for (const QVariantList& l : linhas) b.append(l);
  return b.finish();
}

// Puts the model's five shown values in their query positions, with the name last, and fills the
// other columns with fixed values.
QVariantList titulo(const QVariant& nome, const QVariant& pedido, const QVariant& total,
                    const QVariant& parcela, const QVariant& vencimento) {
  return {"12345678000195", pedido, "BOLETO", parcela, vencimento,
          "01102026",       total,  "7",      "",      nome};
}

TEST(TituloTableModel, ColumnsAndOddRowsShownAsStored) {
  TituloTableModel model;
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  const RowTable rows = titulos({
      titulo("ACME LTDA", "90001", "1234,5", "1/3", "31012024"),
      titulo("BETA", "90002", "não informado", "2/3", "31"),               // neither can be read
      titulo(QVariant(), QVariant(), QVariant(), QVariant(), QVariant()),  // all NULL
  });
  model.setTitulos(rows);
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 5);

  QStringList cabecalhos;
  for (int c = 0; c < 5; ++c) cabecalhos << model.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(cabecalhos, QStringList({"Nome", "Pedido", "Total", "Parcela", "Vencimento"}));

  const auto texto = [&](int r, int c) { return model.index(r, c).data().toString(); };
  const auto destaque = [&](int r, int c) {
    return model.index(r, c).data(TituloTableModel::DestaqueRole).toBool();
  };
  EXPECT_EQ(texto(0, TituloTableModel::Nome), "ACME LTDA");
  EXPECT_EQ(texto(0, TituloTableModel::Pedido), "90001");
  EXPECT_EQ(texto(0, TituloTableModel::Total), nbsp("R$ 1.234,50"));
  EXPECT_EQ(texto(0, TituloTableModel::Parcela), "1/3");
  EXPECT_EQ(texto(0, TituloTableModel::Vencimento), "31/01/2024");
  // Highlighting is on only for Total and Vencimento cells whose text could be formatted.
  EXPECT_TRUE(destaque(0, TituloTableModel::Total));
  EXPECT_TRUE(destaque(0, TituloTableModel::Vencimento));
  EXPECT_FALSE(destaque(0, TituloTableModel::Nome));

  EXPECT_EQ(texto(1, TituloTableModel::Total), "não informado");
  EXPECT_EQ(texto(1, TituloTableModel::Vencimento), "31");
  EXPECT_FALSE(destaque(1, TituloTableModel::Total));
  EXPECT_FALSE(destaque(1, TituloTableModel::Vencimento));

  // A row of NULL values shows an empty text in every column.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(texto(2, c), QString()) << c;
  // Row 3 is past rowCount, so its index is invalid.
  EXPECT_FALSE(model.index(3, 0).isValid());

  // The same rows again change nothing; other rows reset the view once.
  model.setTitulos(rows);
  // Setting equal rows emits no modelReset, so the one reset from the first call remains.
  EXPECT_EQ(resets.size(), 1);
  model.setTitulos(titulos({}));
  EXPECT_EQ(resets.size(), 2);
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
