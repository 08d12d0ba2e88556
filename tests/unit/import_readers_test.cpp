#include <gtest/gtest.h>

#include "local/import_payload.h"
#include "local/import_writer.h"
#include "local/tuple_reader.h"

namespace {

QList<QVariantList> readAll(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  TupleReader reader(utf8);
  QList<QVariantList> rows;
  QVariantList row;
  while (reader.next(row)) rows.append(row);
  return rows;
}

TEST(TupleReaderTest, ReadsTheLiteralFormsTheServerSends) {
  struct Case {
    const char* name;
    QString text;
    QList<QVariantList> rows;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks", "  \n ", {}},
      {"two tuples", "('1','a'),('2','b')", {{"1", "a"}, {"2", "b"}}},
      {"blanks around", " ( '1' , 'a' ) ,\n( '2','b' ) ", {{"1", "a"}, {"2", "b"}}},
      {"commas, parentheses and quotes inside texts",
       "('Mercado D''Ávila (Filial 2), Ltda','a,b)(c','''')",
       {{QStringLiteral("Mercado D'Ávila (Filial 2), Ltda"), "a,b)(c", "'"}}},
      {"empty text", "('','x')", {{"", "x"}}},
      {"numbers and NULL",
       "(12,-3.5,1e3,NULL,null,+7)",
       {{qint64(12), -3.5, 1000.0, QVariant(), QVariant(), qint64(7)}}},
      {"single tuple without parentheses",
       "'Vendas do mês: R$ 1.000,00','x'",
       {{QStringLiteral("Vendas do mês: R$ 1.000,00"), "x"}}},
      {"single value without parentheses", "'só um'", {{QStringLiteral("só um")}}},
      {"double quotes and semicolons are plain text",
       "('a \"b\"; DROP TABLE X; --')",
       {{"a \"b\"; DROP TABLE X; --"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.text), c.rows) << c.name;
  }
}

TEST(TupleReaderTest, AnythingElseIsAClearFailure) {
  const char* cases[] = {
      "('a'",                       // unclosed tuple
      "('a),('b')",                 // unclosed text swallows the rest
      "('a')('b')",                 // missing comma between tuples
      "('a'),",                     // trailing comma
      "()",                         // empty tuple
      "('a',)",                     // missing value
      "('a');DROP TABLE CLIENTES",  // statement after the tuples
      "('a'),(select 1)",           // an expression is not a value
      "'a','b'),('c'",              // unbalanced single tuple
      "(x'00')",                    // blob literal
      "('a' 'b')",                  // two values without a comma
      "(1.2.3)",                    // malformed number
      "(1e)",                       // malformed exponent
  };
  for (const char* text : cases) {
    EXPECT_THROW(readAll(QString::fromUtf8(text)), TupleFormatException) << text;
  }
}

TEST(ImportPayloadTest, KeepsTheServersKeyOrderAndDecodesEscapes) {
  QString erro;
  const auto p = ImportPayload::ler(
      R"j({"TABPRECO":"('1')","CLIENTES":"","produtos":"('a\"b','\u00e9\\n')","RESUMO":null})j",
      &erro);
  ASSERT_TRUE(p) << erro.toStdString();
  ASSERT_EQ(p->tabelas.size(), 4);
  EXPECT_EQ(p->tabelas[0].nome, "TABPRECO");
  EXPECT_EQ(p->tabelas[1].nome, "CLIENTES");
  EXPECT_EQ(p->tabelas[1].valor, QByteArray());
  EXPECT_EQ(p->tabelas[2].nome, "produtos");
  EXPECT_EQ(p->tabelas[2].valor, QStringLiteral("('a\"b','é\\n')").toUtf8());
  EXPECT_EQ(p->tabelas[3].valor, QByteArray());

  const auto emoji = ImportPayload::ler(R"j({"RESUMO":"('\ud83d\ude00 ok')"})j", &erro);
  ASSERT_TRUE(emoji) << erro.toStdString();
  EXPECT_EQ(QString::fromUtf8(emoji->tabelas[0].valor), QStringLiteral("('\U0001F600 ok')"));
}

TEST(ImportPayloadTest, RefusesWhatIsNotAnObjectOfTexts) {
  const char* cases[] = {"",
                         "<html>erro</html>",
                         "[]",
                         R"({"CLIENTES":1})",
                         R"({"CLIENTES":["a"]})",
                         R"({"CLIENTES":"a")",
                         R"({"A":"x"} x)",
                         "{\"A\":\"x\ny\"}",
                         "{\"A\":\"\xff\"}",
                         R"({"A":"\ud83d"})",
                         R"({"A":"\q"})"};
  for (const char* json : cases) {
    QString erro;
    EXPECT_FALSE(ImportPayload::ler(json, &erro)) << json;
    EXPECT_FALSE(erro.isEmpty()) << json;
  }
}

TEST(ImportWriterTest, ProductColumnListFollowsTheFirstTuple) {
  const QStringList oito{"codigo", "nome",  "descricao", "desc1",
                         "desc2",  "desc3", "desc4",     "undcons"};
  const QStringList sete{"codigo", "nome", "descricao", "desc1", "desc2", "desc3", "desc4"};
  EXPECT_EQ(ImportWriter::colunasProdutos("('1','a','b','c','d','e','f','g'),('2','a,b')"), oito);
  EXPECT_EQ(ImportWriter::colunasProdutos("('1','a','b','c','d','e','f')"), sete);
  // The rule counts raw pieces: seven values with a comma inside one make 8 pieces.
  EXPECT_EQ(ImportWriter::colunasProdutos("('1','a, b','b','c','d','e','f')"), oito);
  // A single tuple without parentheses is judged the same way.
  EXPECT_EQ(ImportWriter::colunasProdutos("'1','a','b','c','d','e','f'"), sete);
  // Eight values, one with a comma inside: neither rule; whole rows in the table's order.
  EXPECT_EQ(ImportWriter::colunasProdutos("('1','a, b','b','c','d','e','f','g')"), QStringList());
}

}  // namespace
