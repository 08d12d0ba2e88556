// The two totals of the order document and the author entry added to its PDF.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <limits>

#include "pdf/pdf_info_update.h"
#include "pedido/registros_pedido.h"
#include "pedido/valor_item.h"
#include "util/util.h"

namespace {

QVariantMap item(const QVariant& qtde, const QVariant& valor) {
  QVariantMap m;
  if (qtde.isValid()) m.insert("qtde", qtde);
  if (valor.isValid()) m.insert("valor", valor);
  return m;
}

const QVariant kAusente;

TEST(PedidoTotais, Table) {
  const struct {
    const char* caso;
    QList<QVariantMap> itens;
    double despesas;
    std::optional<QString> totalItens;
    std::optional<QString> totalVenda;  // written with a plain space after "R$"
  } casos[] = {
      {"quantidades quebradas somam antes de truncar",
       {item("2.5", "12"), item("3.5", "20")},
       10,
       "6",
       "R$ 110,00"},
      {"despesas fixas sobre 100", {item("1", "100")}, 10, "1", "R$ 110,00"},
      {"vírgula decimal", {item("2,5", "1,5"), item(" 3,5 ", "2")}, 0, "6", "R$ 10,75"},
      {"número guardado como número", {item(4, 2.5)}, 0, "4", "R$ 10,00"},
      {"pedido vazio", {}, 10, "0", "R$ 10,00"},
      {"sem quantidade não soma",
       {item(kAusente, "9"), item("", "9"), item("2", "1")},
       0,
       "2",
       "R$ 2,00"},
      {"sem preço não soma", {item("3", kAusente), item("2", "1")}, 0, "5", "R$ 2,00"},
      {"negativo trunca para zero sem sinal", {item("-0.5", "1")}, 0, "0", "-R$ 0,50"},
      {"milhar", {item("1000", "1234.5")}, 0, "1000", "R$ 1.234.500,00"},
      {"quantidade ilegível", {item("2", "1"), item("duas", "1")}, 0, std::nullopt, std::nullopt},
      // The one reader of amounts reads thousands separators where the text leaves no doubt.
      {"preço com separador de milhar", {item("1", "1.234,50")}, 0, "1", "R$ 1.234,50"},
      {"preço com separadores trocados", {item("1", "1.234.5")}, 0, "1", std::nullopt},
      // The price as the records carry it, to the cent (2,68 from the decimal text, where a
      // double would give 2,67), times the quantity.
      {"preço do registro", {item("3", "2.675")}, 0, "3", "R$ 8,04"},
      {"preços com mais de duas casas",
       {item("10", "11.2345"), item("3", "3.335")},
       0,
       "13",
       "R$ 122,32"},
      {"preço infinito", {item("1", "inf")}, 0, "1", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(Util::pegarTotalItens(c.itens), c.totalItens);
    std::optional<QString> esperado = c.totalVenda;
    if (esperado) esperado->replace(' ', QChar(0x00A0));
    EXPECT_EQ(Util::pegarTotalVenda(c.itens, c.despesas), esperado);
  }
  EXPECT_EQ(Util::pegarTotalVenda({}, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

// The value of an item is what its record bills: the price field (two decimals) times the
// quantity field, for every price the item record can carry.
TEST(ValorItem, IsWhatTheItemRecordBills) {
  const struct {
    const char* qtde;
    const char* valor;
  } casos[] = {{"10", "11.2345"}, {"3", "3.335"},    {"3", "2.675"},     {"1", "0.005"},
               {"7", "0.004"},    {"2", "1,995"},    {"1", "1.500,555"}, {"12", "9999.994"},
               {"1", "10"},       {"999999", "0.01"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.qtde) + " x " + c.valor);
    DadosPedido d;
    d.numero = QStringLiteral("1");
    d.itens = {{{"cod_produto", "1"}, {"qtde", c.qtde}, {"valor", c.valor}, {"custo", "1"}}};
    const QStringList campos = RegistrosPedido::itens(d, OpcoesRegistros{}).split(u'|');
    ASSERT_EQ(campos.size(), 7);
    const qint64 qtde = campos[2].toLongLong();
    const qint64 preco = QString(campos[3]).remove(u',').toLongLong();
    const std::optional<Decimal> total = ValorItem::total(d.itens.first());
    ASSERT_TRUE(total);
    EXPECT_EQ(total->cents(), qtde * preco);
  }
}

QByteArray pdfDoQt() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("ORÇAMENTO_1"));
    QPainter painter(&writer);
    painter.drawText(QPointF(10, 10), QStringLiteral("x"));
  }
  return buffer.data();
}

TEST(PdfInfoUpdate, AppendsAnAuthorOnceAndRefusesWhatItCannotRead) {
  const QByteArray original = pdfDoQt();
  const auto atualizado = PdfInfoUpdate::withAuthor(original, QStringLiteral("VENDRIX"));
  ASSERT_TRUE(atualizado);
  EXPECT_TRUE(atualizado->startsWith(original));  // the original bytes stay as they were
  EXPECT_TRUE(atualizado->contains("/Author (VENDRIX)"));
  EXPECT_TRUE(atualizado->contains("/Prev "));
  // An author already there: nothing is added.
  EXPECT_EQ(PdfInfoUpdate::withAuthor(*atualizado, QStringLiteral("OUTRO")), *atualizado);
  // Not the end this reads.
  EXPECT_EQ(PdfInfoUpdate::withAuthor(original.left(original.size() / 2), "VENDRIX"), std::nullopt);
  EXPECT_EQ(PdfInfoUpdate::withAuthor(QByteArray("%PDF-1.4\n%%EOF\n"), "VENDRIX"), std::nullopt);

  EXPECT_EQ(PdfInfoUpdate::textString(QStringLiteral("VENDRIX")), QByteArray("(VENDRIX)"));
  EXPECT_EQ(PdfInfoUpdate::textString(QStringLiteral("Ç(")), QByteArray("<FEFF00C70028>"));
}

}  // namespace
