#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <memory>
#include <optional>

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

// Where the answer is read from: memory, or its file (the way the import reads it).
enum class Fonte { memoria, arquivo };

// `json` read from `fonte`: the keys with their values, in the answer's order; nullopt with the
// reason in `erro` when refused.
std::optional<QList<QPair<QString, QByteArray>>> lerPayload(Fonte fonte, const QByteArray& json,
                                                            QString* erro) {
  std::optional<ImportPayload> p;
  if (fonte == Fonte::memoria) {
    p = ImportPayload::ler(json, erro);
  } else {
    auto arquivo = std::make_shared<QTemporaryFile>();
    if (!arquivo->open() || arquivo->write(json) != json.size()) return std::nullopt;
    p = ImportPayload::ler(std::shared_ptr<QFile>(arquivo), erro);
  }
  if (!p) return std::nullopt;
  QList<QPair<QString, QByteArray>> out;
  for (qsizetype i = 0; i < p->tabelas.size(); ++i) out.append({p->tabelas[i].nome, p->valor(i)});
  return out;
}

TEST(ImportPayloadTest, KeepsTheServersKeyOrderAndDecodesEscapes) {
  for (const Fonte fonte : {Fonte::memoria, Fonte::arquivo}) {
    SCOPED_TRACE(fonte == Fonte::memoria ? "memory" : "file");
    QString erro;
    const auto p = lerPayload(
        fonte,
        R"j({"TABPRECO":"('1')","CLIENTES":"","produtos":"('a\"b','\u00e9\\n')","RESUMO":null})j",
        &erro);
    ASSERT_TRUE(p) << erro.toStdString();
    ASSERT_EQ(p->size(), 4);
    EXPECT_EQ(p->at(0).first, "TABPRECO");
    EXPECT_EQ(p->at(0).second, "('1')");
    EXPECT_EQ(p->at(1).first, "CLIENTES");
    EXPECT_EQ(p->at(1).second, QByteArray());
    EXPECT_EQ(p->at(2).first, "produtos");
    EXPECT_EQ(p->at(2).second, QStringLiteral("('a\"b','é\\n')").toUtf8());
    EXPECT_EQ(p->at(3).second, QByteArray());

    const auto emoji = lerPayload(fonte, R"j({"RESUMO":"('\ud83d\ude00 ok')"})j", &erro);
    ASSERT_TRUE(emoji) << erro.toStdString();
    EXPECT_EQ(QString::fromUtf8(emoji->at(0).second), QStringLiteral("('\U0001F600 ok')"));
  }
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
                         "{\"A\":\"\xc3\"}",          // a sequence cut by the closing quote
                         "{\"A\":\"\xed\xa0\x80\"}",  // a surrogate written as UTF-8
                         "{\"A\":\"\xc3\\n\"}",       // an escape inside a sequence
                         R"({"A":"\ud83d"})",
                         R"({"A":"\q"})",
                         R"({"A":nul})"};
  for (const Fonte fonte : {Fonte::memoria, Fonte::arquivo}) {
    for (const char* json : cases) {
      QString erro;
      EXPECT_FALSE(lerPayload(fonte, json, &erro)) << json;
      EXPECT_FALSE(erro.isEmpty()) << json;
    }
  }
}

// The file is read a megabyte at a time: a character, an escape or a surrogate pair cut by the
// end of a block reads as a whole one, and a broken one is refused wherever it falls.
TEST(ImportPayloadTest, ValuesReadTheSameAcrossTheFilesBlocks) {
  constexpr qsizetype kBloco = 1024 * 1024;
  const QByteArray inicio = R"({"A":")";
  const QByteArray meio = "\xc3\xa9\\u00e9\xf0\x9f\x98\x80\\ud83d\\ude00\\\"\\n";
  const QByteArray decodificado = "\xc3\xa9\xc3\xa9\xf0\x9f\x98\x80\xf0\x9f\x98\x80\"\n";
  for (qsizetype antes = 1; antes <= meio.size() + 1; ++antes) {
    SCOPED_TRACE(antes);
    const QByteArray enchimento(kBloco - inicio.size() - antes, 'x');
    const QByteArray json = inicio + enchimento + meio + R"j(y","B":"('z')"})j";
    QString erro;
    const auto p = lerPayload(Fonte::arquivo, json, &erro);
    ASSERT_TRUE(p) << erro.toStdString();
    ASSERT_EQ(p->size(), 2);
    EXPECT_TRUE(p->at(0).second == enchimento + decodificado + "y");
    EXPECT_EQ(p->at(1).second, "('z')");
    EXPECT_TRUE(lerPayload(Fonte::memoria, json, &erro) == p);

    const QByteArray quebrado = inicio + enchimento + "\xf0\x9f\x98" + meio + "\"}";
    EXPECT_FALSE(lerPayload(Fonte::arquivo, quebrado, &erro));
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
