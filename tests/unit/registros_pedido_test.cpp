/*
 * Tests the order-record writer: the fixed-point decimal formatter, the order-number field, the
 * pipe-separated records (header, items, address, notes), the body that carries them in Base64,
 * and the refusals it raises as RegistroPedidoException. Most tests start from the sample order
 * built by dados() and change one field, so each expected string can be read against that sample.
 * OpcoesRegistros defaults give the bulk behaviour; the editor variants choose notes with text
 * only, or the selected payment term. In the last test verificar and montar must agree case by
 * case, except that only montar checks the width of the order number.
 */
#include "pedido/registros_pedido.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "exceptions/registro_pedido_exception.h"

namespace {

// Sample order behind the expected records below: numero "1234" is written as "001234", and
// datapedido yields 31012024 and 2359 in the header.
DadosPedido dados() {
  DadosPedido d;
  d.numero = "1234";
  // The microseconds in datapedido are accepted, and forma_pagamento is cut to ten characters,
  // "30/60/90 D", in the header.
  d.pedido = {{"cliente", "77"},
              {"cpf_cnpj", "12345678901"},
              {"datapedido", "2024-01-31 23:59:59.123456"},
              {"forma_pagamento", "30/60/90 DIAS"},
              {"codtabela", "7"}};
  // A single item: valor 12.5 is written as "0012,50" (two places, width 7) and custo 10.123456 as
  // "00010,12346" (five places, width 11).
  d.itens = {{{"cod_produto", "123"},
              {"qtde", "6.0"},
              {"valor", "12.5"},
              {"custo", "10.123456"},
              {"nome_negoc", "PROMO"}}};
  d.codigoVendedor = "0042";
  d.idEmpresa = "1";
  return d;
}

// Each case pairs a text and a number of places with the expected comma-decimal text, or nullopt
// when the text is not a number. Rounding works on the written digits, half away from zero, so
// 1.005 gives 1,01 and -2.5 gives -3. A comma separator, an exponent and surrounding spaces are
// accepted, and -0.001 at two places drops its sign.
TEST(RegistrosPedido, DecimalFixoRoundsTheWrittenDigitsHalfAwayFromZero) {
  struct Caso {
    const char* texto;
    int casas;
    std::optional<QString> esperado;
  } const casos[] = {
      {"12.5", 2, "12,50"},
      {"3.0", 0, "3"},
      {"3", 0, "3"},
      {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},
      {"0.125", 2, "0,13"},
      {"1.005", 2, "1,01"},
      {"9.999", 2, "10,00"},
      {"1,5", 2, "1,50"},
      {".5", 1, "0,5"},
      {"-0.001", 2, "0,00"},
      {"12.345678", 5, "12,34568"},
      {"1e2", 2, "100,00"},
      {" 7 ", 0, "7"},
      {"", 2, std::nullopt},
      {"abc", 2, std::nullopt},
      {"1.2.3", 2, std::nullopt},
      {"nan", 2, std::nullopt},
  };
  for (const Caso& c : casos) {
    // Labels any failure with the input text, since all cases share one loop.
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(RegistrosPedido::decimalFixo(c.texto, c.casas), c.esperado);
  }
}

// The second argument widens the field from six digits to eleven. Shorter numbers are zero-padded
// and longer ones are refused, never cut.
TEST(RegistrosPedido, OrderNumberFieldIsPaddedAndNeverCut) {
  EXPECT_EQ(RegistrosPedido::campoNumero("1234", false), "001234");
  // By its value: leading zeros never make a number too wide.
  EXPECT_EQ(RegistrosPedido::campoNumero("0120051", false), "120051");
  // Wide field: "1234" gains seven zeros, and an eleven-digit number is written unchanged.
  EXPECT_EQ(RegistrosPedido::campoNumero("1234", true), "00000001234");
  EXPECT_EQ(RegistrosPedido::campoNumero("12345678901", true), "12345678901");
  // Cut to six, 1234567 would reach the back office as order 123456.
  EXPECT_THROW(RegistrosPedido::campoNumero("1234567", false), RegistroPedidoException);
}

TEST(RegistrosPedido, RecordsFieldByField) {
  DadosPedido d = dados();
  OpcoesRegistros o;
  // The CPF/CNPJ is zero-padded to fourteen, the date appears as ddMMyyyy twice with the time as
  // HHmm, the term is cut to ten, and the seller code closes the record.
  EXPECT_EQ(RegistrosPedido::cabecalho(d, o),
            "001234|00012345678901|31012024|31012024|2359|0|0         |30/60/90 D|          "
            "|N|N|7|000|000|0042");
  // Item fields: order number, product code padded to 8, quantity at zero places in 6, price,
  // negotiation name left-justified to 10, seller code, then cost.
  EXPECT_EQ(RegistrosPedido::itens(d, o),
            "001234|00000123|000006|0012,50|PROMO     |0042|00010,12346");

  // An absent price table is written as the word null; a "|" in the data cannot open a field.
  d.pedido.insert("codtabela", QVariant());
  d.itens.first().insert("nome_negoc", "A|B");
  EXPECT_TRUE(RegistrosPedido::cabecalho(d, o).contains("|N|N|null|000|000|0042"));
  EXPECT_TRUE(RegistrosPedido::itens(d, o).contains("|A B       |"));

  // The client code is padded to five ("77" becomes "00077"). Keys missing from the map become
  // blanks of their field width (15, 20, 15), and street and city are left-justified to 40 and 15.
  d.endereco = QVariantMap{
      {"endereco", "Rua das Flores"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cep", "01001000"}};
  EXPECT_EQ(RegistrosPedido::endereco(d, o),
            "001234|00077|" + QString("Rua das Flores").leftJustified(40) + '|' + QString(15, ' ') +
                '|' + QString(20, ' ') + '|' + QString(15, ' ') + '|' +
                QString("São Paulo").leftJustified(15) + "|SP|01001000");
}

TEST(RegistrosPedido, NotesOfEveryDepartmentOrOnlyThoseWithANote) {
  DadosPedido d = dados();
  // Five departments, each with a null note.
  for (const char* n : {"COMPRAS", "FINANCEIRO", "LOGISTICA", "VENDAS", "FISCAL"})
    d.departamentos.append({{"nome", n}, {"obs", QVariant()}});
  OpcoesRegistros bulk;
  OpcoesRegistros editor;
  editor.observacoes = OpcoesRegistros::Observacoes::soComNota;
  // With bulk options and no note anywhere, nothing is written. Further down, once one department
  // has a note, all five get a line.
  EXPECT_EQ(RegistrosPedido::observacoes(d, bulk), "");
  d.departamentos[1].insert("obs", "");  // empty counts as no note
  // Editor options skip an empty note as well as a null one.
  EXPECT_EQ(RegistrosPedido::observacoes(d, editor), "");

  // 200 accented letters: cut to 140 characters (280 bytes in UTF-8).
  const QString nota = QString(200, QChar(u'é'));
  d.departamentos[2].insert("obs", nota);
  // Department name padded to ten, note cut to 140 characters, then the seller code.
  const QString umaNota = "001234|LOGISTICA |" + QString(140, QChar(u'é')) + "|0042";
  EXPECT_EQ(RegistrosPedido::observacoes(d, editor), umaNota);
  const QString todas = RegistrosPedido::observacoes(d, bulk);
  // One line per department, each ending with the seller code.
  EXPECT_EQ(todas.count("|0042"), 5);
  EXPECT_TRUE(todas.contains(umaNota));
  // A department without a note still gets a line under bulk options, with 140 spaces for the
  // note.
  EXPECT_TRUE(todas.startsWith("001234|COMPRAS   |" + QString(140, ' ') + "|0042"));

  // A decomposed accent (e + combining acute) is one character once composed.
  d.departamentos[2].insert("obs", QString("e\u0301").repeated(150));
  // The 150 decomposed pairs compose to 150 characters and are cut to 140, giving the same line as
  // the precomposed note.
  EXPECT_EQ(RegistrosPedido::observacoes(d, editor), umaNota);
}

// Checks the order of the body members, and that each record is the Base64 of its UTF-8 text in
// the alphabet chosen by OpcoesRegistros::alfabeto.
TEST(RegistrosPedido, BodyMembersInOrderAndTheTwoAlphabets) {
  DadosPedido d = dados();
  // "ÿ?>" encodes to bytes whose Base64 holds "/" and "+" in the standard alphabet.
  d.itens.first().insert("nome_negoc", QString::fromUtf8("ÿ?>ÿ?>"));
  OpcoesRegistros o;
  const CorpoPedido padrao = RegistrosPedido::montar(d, o);
  QStringList chaves;
  // membros() yields key/value pairs in the order they are written to JSON.
  for (const auto& [k, v] : padrao.membros()) chaves.append(k);
  EXPECT_EQ(chaves, QStringList({"idempresa", "codvendedor", "pedido", "recpedid", "recclien",
                                 "recitens", "recobs", "receep"}));
  EXPECT_TRUE(
      padrao.toJson().startsWith(R"({"idempresa":"1","codvendedor":"0042","pedido":"001234",)"));
  // Records with nothing to write (no address, no notes) are empty strings, not the Base64 of
  // anything.
  EXPECT_EQ(padrao.value("recclien"), "");
  EXPECT_EQ(padrao.value("recobs"), "");
  EXPECT_EQ(padrao.value("receep"), "");
  const QString itens = RegistrosPedido::itens(d, o);
  EXPECT_EQ(padrao.value("recitens"), QString::fromLatin1(itens.toUtf8().toBase64()));
  // Confirms the sample really exercises the characters that differ between the two alphabets.
  EXPECT_TRUE(padrao.value("recitens").contains('/') || padrao.value("recitens").contains('+'));

  o.alfabeto = OpcoesRegistros::Alfabeto::urlSeguro;
  const CorpoPedido url = RegistrosPedido::montar(d, o);
  EXPECT_EQ(url.value("recitens"),
            QString::fromLatin1(itens.toUtf8().toBase64(QByteArray::Base64UrlEncoding)));
  EXPECT_FALSE(url.value("recitens").contains('/') || url.value("recitens").contains('+'));
  // The URL-safe body still parses as a JSON object.
  EXPECT_TRUE(QJsonDocument::fromJson(url.toJson()).isObject());

  d.itens.clear();
  // With no items the member is the empty string.
  EXPECT_EQ(RegistrosPedido::montar(d, o).value("recitens"), "");
}

TEST(RegistrosPedido, TermSourceAndDataThatCannotBeWritten) {
  OpcoesRegistros editor;
  // With FontePrazo::selecionado the header takes prazoSelecionado, padded to ten, instead of the
  // stored forma_pagamento. Without a selection the header is refused.
  editor.fontePrazo = OpcoesRegistros::FontePrazo::selecionado;
  DadosPedido d = dados();
  d.prazoSelecionado = "28 DIAS";
  EXPECT_TRUE(RegistrosPedido::cabecalho(d, editor).contains("|28 DIAS   |"));
  d.prazoSelecionado.reset();
  EXPECT_THROW(RegistrosPedido::cabecalho(d, editor), RegistroPedidoException);

  // Applies one change to a fresh sample, builds the body, and returns the exception message, or
  // an empty string if montar succeeds. Each check looks for the word that names the faulty field.
  const auto falha = [](auto mudar) {
    DadosPedido x = dados();
    mudar(x);
    try {
      RegistrosPedido::montar(x, OpcoesRegistros{});
    } catch (const RegistroPedidoException& e) {
      return e.message();
    }
    return QString();
  };
  EXPECT_TRUE(
      falha([](DadosPedido& x) { x.itens[0].insert("qtde", "dois"); }).contains("quantidade"));
  EXPECT_TRUE(
      falha([](DadosPedido& x) { x.itens[0].insert("valor", QVariant()); }).contains("preço"));
  EXPECT_TRUE(falha([](DadosPedido& x) { x.itens[0].insert("custo", ""); }).contains("custo"));
  EXPECT_TRUE(
      falha([](DadosPedido& x) { x.pedido.insert("cpf_cnpj", QVariant()); }).contains("CPF"));
  EXPECT_TRUE(falha([](DadosPedido& x) {
                x.pedido.insert("forma_pagamento", QVariant());
              }).contains("forma de pagamento"));
  EXPECT_TRUE(
      falha([](DadosPedido& x) { x.pedido.insert("datapedido", "31/01/2024"); }).contains("data"));
  EXPECT_TRUE(falha([](DadosPedido& x) {
                x.pedido.insert("datapedido", "2024-02-30 10:00:00");
              }).contains("data"));
  // An empty stored term is a term (ten spaces), not a missing one.
  EXPECT_EQ(falha([](DadosPedido& x) { x.pedido.insert("forma_pagamento", ""); }), "");
}

// Cut to their field, these reach the back office as other values: the order is refused with
// the value and the item named, before it is numbered (verificar) as when it is built (montar).
TEST(RegistrosPedido, ValuesThatDoNotFitTheirFieldAreRefusedNotCut) {
  // Each case names a change to the sample and the text expected in the refusal message; an empty
  // expectation means the value must be written.
  const struct {
    const char* nome;
    std::function<void(DadosPedido&)> mudar;
    QString mensagem;  // empty: written
  } casos[] = {
      {"preço de 7 posições", [](DadosPedido& x) { x.itens[0].insert("valor", "9999.99"); }, ""},
      {"preço de 8 posições", [](DadosPedido& x) { x.itens[0].insert("valor", "12345.67"); },
       "Pedido 1234: o preço do produto 123 (12345,67) não cabe nas 7 posições do registro."},
      {"preço com milhar", [](DadosPedido& x) { x.itens[0].insert("valor", "1.234,50"); }, ""},
      {"quantidade de 7 dígitos", [](DadosPedido& x) { x.itens[0].insert("qtde", "1234567"); },
       "Pedido 1234: a quantidade do produto 123 (1234567) não cabe nas 6 posições"},
      {"quantidade que arredonda para 7 dígitos",
       [](DadosPedido& x) { x.itens[0].insert("qtde", "999999.5"); },
       "a quantidade do produto 123 (1000000)"},
      {"custo de 12 posições", [](DadosPedido& x) { x.itens[0].insert("custo", "100000"); },
       "o custo do produto 123 (100000,00000) não cabe nas 11 posições"},
      {"código de 9 dígitos", [](DadosPedido& x) { x.itens[0].insert("cod_produto", "123456789"); },
       "o código do produto 123456789 (123456789) não cabe nas 8 posições"},
      {"código com zeros à esquerda",
       [](DadosPedido& x) { x.itens[0].insert("cod_produto", "000000123"); }, ""},
      {"CPF/CNPJ de 15 dígitos",
       [](DadosPedido& x) { x.pedido.insert("cpf_cnpj", "123456789012345"); },
       "o CPF/CNPJ do cliente (123456789012345) não cabe nas 14 posições"},
      {"cliente de 6 dígitos no endereço",
       [](DadosPedido& x) {
         // The client code is written only in the address record, so a six-digit code is refused
         // only when an address is present, as the next case shows.
         x.pedido.insert("cliente", "123456");
         x.endereco = QVariantMap{{"cep", "01001000"}};
       },
       "o código do cliente (123456) não cabe nas 5 posições"},
      {"cliente de 6 dígitos sem endereço",
       [](DadosPedido& x) { x.pedido.insert("cliente", "123456"); }, ""},
      {"preço negativo", [](DadosPedido& x) { x.itens[0].insert("valor", "-12.5"); },
       "Pedido 1234: o preço do produto 123 tem valor negativo (-12.5). Pedido não enviado."},
      {"quantidade negativa", [](DadosPedido& x) { x.itens[0].insert("qtde", "-1"); },
       "a quantidade do produto 123 tem valor negativo"},
      {"custo negativo que arredonda a zero",
       [](DadosPedido& x) { x.itens[0].insert("custo", "-0.000001"); }, ""},
      {"nota longa é cortada por ser texto",
       [](DadosPedido& x) {
         // A note is text, so 300 characters are cut to 140 rather than refused.
         x.departamentos = {{{"nome", "VENDAS"}, {"obs", QString(300, 'a')}}};
       },
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    DadosPedido d = dados();
    c.mudar(d);
    // Each case runs through both verificar and montar, and both must give the same outcome.
    for (const bool antesDeNumerar : {true, false}) {
      QString mensagem;
      try {
        if (antesDeNumerar)
          RegistrosPedido::verificar(d, OpcoesRegistros{});
        else
          RegistrosPedido::montar(d, OpcoesRegistros{});
      } catch (const RegistroPedidoException& e) {
        mensagem = e.message();
      }
      if (c.mensagem.isEmpty()) {
        EXPECT_EQ(mensagem, "");
      } else {
        // Streams the actual message so a mismatch shows what was raised.
        EXPECT_TRUE(mensagem.contains(c.mensagem)) << mensagem.toStdString();
      }
    }
  }
  // Before numbering, the order is named by the identifier it has; the number field is no issue.
  DadosPedido local = dados();
  // A seventeen-digit local identifier, too wide for the six-digit number field. verificar names
  // the order by it and ignores the width; montar refuses the order on it.
  local.numero = "20240131235959123";
  local.itens[0].insert("valor", "12345.67");
  try {
    RegistrosPedido::verificar(local, OpcoesRegistros{});
    ADD_FAILURE() << "aceito";
  } catch (const RegistroPedidoException& e) {
    EXPECT_TRUE(e.message().startsWith("Pedido 20240131235959123: o preço do produto 123"));
  }
  local.itens[0].insert("valor", "12.5");
  EXPECT_NO_THROW(RegistrosPedido::verificar(local, OpcoesRegistros{}));
  EXPECT_THROW(RegistrosPedido::montar(local, OpcoesRegistros{}), RegistroPedidoException);
}

}  // namespace
